#pragma once
// One weapon entry: picture, name, damage including the upgrade stars, and star icons.
// In the battle's weapon panel, pressing it arms the player's tank with the weapon; on the
// menu's upgrade screen it selects the weapon for upgrading.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/WeaponData.h"

class UIWeaponHolder : public engine::Behaviour {
  ENGINE_TYPE(UIWeaponHolder, engine::Behaviour)

 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> weaponName;
  engine::Ref<engine::Text> damageText;
  // Set in the editor for hand-placed entries, by UIWeapons for created ones.
  engine::Ref<WeaponData> weapon;
  bool autoUpdate = false;  // kept for the data; nothing reads it
  // Star icons in order; the first n are shown for a weapon with n stars.
  std::vector<engine::Ref<engine::SceneObject>> stars;

  // Refreshes the entry from the weapon and its stored stars.
  void UpdateInfo();
  // Bound to the entry's button in the battle: arms the player's tank.
  void SetWeapon();
  // Bound to the entry's button on the upgrade screen: selects the weapon there.
  void SetWeaponToUpgrade();

  void OnCreate() override;
};
