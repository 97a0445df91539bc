#pragma once
// The battle scene's tank catalogue: the tank to spawn for the player (by its tankName)
// and a random tank for the enemy.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "progression/TankInfo.h"

class TanksManager : public engine::Behaviour {
  ENGINE_TYPE(TanksManager, engine::Behaviour)

 public:
  static engine::Ref<TanksManager> instance;

  // In the editor's order; the first entry is the fall-back of GetTank. Records that could
  // not be loaded are left out when the manager is created.
  std::vector<engine::Ref<TankInfo>> tanks;

  // The first record whose tankName equals `tankName` (exact, case-sensitive); else the
  // first record, with the log line "Couldn't find " + name. Empty when there are no tanks.
  engine::Ref<TankInfo> GetTank(const std::string& tankName) const;
  // A record drawn uniformly from the whole catalogue; empty when there are no tanks.
  engine::Ref<TankInfo> GetRandomTank() const;

  void OnCreate() override;

 private:
  // The entries that hold a record (lookups never land on an empty one).
  std::vector<engine::Ref<TankInfo>> LoadedTanks() const;
};
