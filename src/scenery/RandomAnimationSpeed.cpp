/*
 * Sets one animator parameter at creation; an object without an animator gets a warning that names
 * it and nothing else.
 */
#include "scenery/RandomAnimationSpeed.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

using namespace engine;

ENGINE_REGISTER(RandomAnimationSpeed) {
  r.Field("minValue", &RandomAnimationSpeed::minValue);
  r.Field("maxValue", &RandomAnimationSpeed::maxValue);
}

void RandomAnimationSpeed::OnCreate() {
  auto* animator = Get<Animator>();
  if (!animator) {
    Log::Warning("RandomAnimationSpeed on \"{}\" finds no animation state machine", object().name);
    return;
  }
  // Drawn only after the check, so an object without an animator takes no number from Random.
  animator->SetFloat("Speed", Random::RangeFloat(minValue, maxValue));
}
