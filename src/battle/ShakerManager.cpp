/*
 * Passes one Shake call on to the listed virtual cameras, giving each the same fixed duration. The
 * list is a registered field, and its empty entries are skipped.
 */
#include "battle/ShakerManager.h"

#include "battle/VirtualCameraShaker.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"

using namespace engine;

Ref<ShakerManager> ShakerManager::instance;

ENGINE_REGISTER(ShakerManager) {
  r.Field("shakers", &ShakerManager::shakers);
  r.Method("Shake", &ShakerManager::Shake);
}

void ShakerManager::OnCreate() {
  if (!TakeInstanceSlot(instance, this)) return;
}

void ShakerManager::Shake() {
  for (const auto& shaker : shakers)
    if (shaker) shaker->ShakeCamera(kShakeDuration);
}
