#pragma once
// The battle's weapon panel: one entry per weapon of the catalogue, created by the
// weapon manager.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "progression/WeaponData.h"

class UIWeaponHolder;

class UIWeapons : public engine::Behaviour {
  ENGINE_TYPE(UIWeapons, engine::Behaviour)

 public:
  // Template of one entry; its root carries a UIWeaponHolder.
  engine::Ref<engine::SceneObject> weaponInfoPrefab;

  // Appends an entry for `weapon` under the panel; returns it (null on bad data).
  UIWeaponHolder* CreateInfoPanel(engine::Ref<WeaponData> weapon);
};
