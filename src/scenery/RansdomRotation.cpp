/*
 * Replaces the local rotation once, at creation, so a tilt set beforehand is lost, not added to.
 */
#include "scenery/RansdomRotation.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

using namespace engine;

ENGINE_REGISTER(RansdomRotation) { r.Field("range", &RansdomRotation::range); }

void RansdomRotation::OnCreate() {
  transform().SetLocalRotation(Quat::FromZDegrees(Random::RangeFloat(-range, range)));
}
