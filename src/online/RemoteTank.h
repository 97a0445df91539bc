#pragma once
// The controller of a tank whose side is played on the other device of an online duel,
// added by the match in place of a Player. It takes no input: the online link moves the
// tank as the other device reports. Like the Player it reports the tank's death (the
// other side wins) and removes the tank a moment later.
#include "engine/core/Component.h"

class Health;

class RemoteTank : public engine::Behaviour {
  ENGINE_TYPE(RemoteTank, engine::Behaviour)

 public:
  static constexpr float kRemoveDelay = 0.1f;  // death to the removal of the tank, as a Player's

  int side = 2;  // 1 or 2
  engine::Ref<Health> health;

  void Death();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};
