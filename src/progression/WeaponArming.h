#pragma once
// What the weapon catalogue and the weapon panels need from a battle, declared here so
// that progression code never includes battle code: the battle's classes implement these.
//  - WeaponCarrier: a tank's weapon slot, the weapon its next shot uses (TankWeapons).
//  - PlayerWeapons: the player's side of a battle, which knows the player's carrier (Player).
//  - DirectHitDamage: a rocket template's direct-hit damage before upgrades (Rocket).
#include "engine/core/Component.h"
#include "progression/WeaponData.h"

class WeaponCarrier : public engine::Behaviour {
  ENGINE_TYPE(WeaponCarrier, engine::Behaviour)

 public:
  // The weapon the next shot uses.
  engine::Ref<WeaponData> weapon;
};

class PlayerWeapons {
 public:
  virtual ~PlayerWeapons() = default;
  // The player's tank's weapon slot, or null when the player has no tank.
  virtual WeaponCarrier* playerCarrier() const = 0;
};

class DirectHitDamage {
 public:
  virtual ~DirectHitDamage() = default;
  virtual int directHitDamage() const = 0;
};
