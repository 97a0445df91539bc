/*
 * Schedules the object's removal as soon as the component is created, with the `lifeTime` set by
 * then.
 */
#include "scenery/DestroyOverTime.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

ENGINE_REGISTER(DestroyOverTime) { r.Field("lifeTime", &DestroyOverTime::lifeTime); }

void DestroyOverTime::OnCreate() { Destroy(&object(), lifeTime); }
