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
  // A record that could not be loaded (its own error named the file) is left out.
  std::erase_if(tanks, [](const Ref<TankInfo>& tank) { return !tank.get(); });
}

std::vector<Ref<TankInfo>> TanksManager::LoadedTanks() const {
  std::vector<Ref<TankInfo>> loaded;
  for (const auto& tank : tanks)
    if (tank.get()) loaded.push_back(tank);
  return loaded;
}

Ref<TankInfo> TanksManager::GetTank(const std::string& tankName) const {
  const auto loaded = LoadedTanks();
  for (const auto& tank : loaded)
    if (tank->tankName == tankName) return tank;
  Log::Info("Couldn't find {}", Log::Excerpt(tankName));
  if (loaded.empty()) {
    Log::Error("TanksManager: the tank catalogue is empty");
    return {};
  }
  return loaded.front();
}

Ref<TankInfo> TanksManager::GetRandomTank() const {
  const auto loaded = LoadedTanks();
  if (loaded.empty()) {
    Log::Error("TanksManager: the tank catalogue is empty");
    return {};
  }
  return loaded[Random::RangeExclusive(0, static_cast<int>(loaded.size()))];
}
