#pragma once
// The match manager's two switches that the reward screen reads and clears after the
// battle was left: `reward` (a completed rewarded video doubles the reward) and `gift` (it
// also makes the gift available). The battle's match manager implements this and registers
// on creation; the slot keeps the last match's manager after its scene is gone, and its
// switches stay readable through it. An empty slot means no match was ever registered.
#include "engine/core/Object.h"

class MatchRewardSwitches {
 public:
  virtual ~MatchRewardSwitches() = default;
  virtual bool& rewardSwitch() = 0;
  virtual bool& giftSwitch() = 0;

  // The last registered match manager, destroyed or not; null when none was ever registered.
  static MatchRewardSwitches* Last();
  // Registers `holder` (an engine object that implements this interface).
  static void Register(engine::Ref<engine::Object> holder);
  static void Clear();
};
