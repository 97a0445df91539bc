/*
 * Searches the catalogue as a ring for the second player's tank, asking the current Store about
 * each tank that has a cost; nothing is written.
 */
#include "battle/SecondPlayerTank.h"

#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/TanksManager.h"

using namespace engine;

namespace {
bool Owned(const TankInfo& tank) {
  return tank.cost == 0 ||
         Store::Current().GetInt(SavedProgress::UnlockedKey(tank.name), SavedProgress::kUnlockedDefault) != 0;
}
}  // namespace

Ref<TankInfo> SecondPlayerTank(const TanksManager& catalogue, const TankInfo* firstPlayersTank) {
  const auto& tanks = catalogue.tanks;
  if (tanks.empty()) return {};
  size_t first = 0;
  // A tank not found in the catalogue leaves `first` at 0, so the search then begins at index 1.
  for (size_t i = 0; i < tanks.size(); ++i)
    if (tanks[i].get() == firstPlayersTank) first = i;
  for (size_t step = 1; step < tanks.size(); ++step) {
    const Ref<TankInfo>& candidate = tanks[(first + step) % tanks.size()];
    if (candidate && Owned(*candidate)) return candidate;
  }
  // With one tank the loop never runs and (0 + 1) % 1 gives index 0.
  return tanks[(first + 1) % tanks.size()];
}
