/*
 * Answers battle requests for a tank record, by name or at random, from the registered list.
 */
#include "progression/TanksManager.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

Ref<TanksManager> TanksManager::instance;

ENGINE_REGISTER(TanksManager) { r.Field("tanks", &TanksManager::tanks); }

void TanksManager::OnCreate() {
  // The first live manager keeps the slot; a later duplicate removes itself.
  if (!TakeInstanceSlot(instance, this)) return;
}

Ref<TankInfo> TanksManager::GetTank(const std::string& tankName) const {
  // The first match wins, so a later record with the same tankName is not reached by name.
  for (const auto& tank : tanks)
    if (tank.get() && tank->tankName == tankName) return tank;
  // Logged before the empty check, so an empty catalogue produces both lines.
  Log::Info("Couldn't find {}", tankName);
  if (tanks.empty()) {
    Log::Error("TanksManager: the tank catalogue is empty");
    return {};
  }
  return tanks.front();
}

Ref<TankInfo> TanksManager::GetRandomTank() const {
  if (tanks.empty()) {
    Log::Error("TanksManager: the tank catalogue is empty");
    return {};
  }
  // The upper bound is exclusive: five records draw from 0 to 4.
  return tanks[Random::RangeExclusive(0, static_cast<int>(tanks.size()))];
}
