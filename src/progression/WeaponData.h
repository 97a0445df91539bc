#pragma once
// One weapon of the catalogue: an asset record ({"type": "WeaponData", ...}). Its asset
// name (the record's file name) keys its upgrade stars in the store; `rocketName` is the
// name shown to the player.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

class WeaponData : public engine::Object {
  ENGINE_TYPE(WeaponData, engine::Object)

 public:
  std::string rocketName;
  // Launch speed factor: the aim multiplies the drag length by it.
  float speed = 16;
  // The projectile template; its Rocket component carries the base damage.
  engine::Ref<engine::SceneObject> rocket;
  engine::Ref<engine::Sprite> icon;
  // The next star costs baseCost × (stars + 1) coins.
  int baseCost = 100;
  int costMultiplier = 2;  // kept for the data; nothing reads it
  // Damage added to every rocket of this weapon per star.
  int damageMultuplier = 2;
};
