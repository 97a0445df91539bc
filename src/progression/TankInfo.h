#pragma once
// One tank of the catalogue: an asset record ({"type": "TankInfo", ...}). Its asset name
// (the record's file name) keys its ownership in the store; `tankName` is what the
// player sees and what "Tank In Use" holds.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

class TankInfo : public engine::Object {
  ENGINE_TYPE(TankInfo, engine::Object)

 public:
  std::string tankName;
  engine::Ref<engine::Sprite> icon;
  int cost = 0;
  int hp = 100;
  int fuel = 10;
  // The tank as spawned in battle; its TankParts refers back to this record.
  engine::Ref<engine::SceneObject> prefab;
  int available = 0;  // kept for the data; nothing reads it
  int bought = 0;     // kept for the data; nothing reads it
};
