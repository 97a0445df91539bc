/*
 * Starts a timer before the first frame, compares it with the limit every frame and removes the
 * object once that is exceeded.
 */
#include "scenery/DestroyTimer.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

ENGINE_REGISTER(DestroyTimer) {}

void DestroyTimer::OnStart() { timer = TimerHelper::Create(); }

void DestroyTimer::OnFrame() {
  if (timer.GetMillisecs() > kLifeMilliseconds) Destroy(&object());
}
