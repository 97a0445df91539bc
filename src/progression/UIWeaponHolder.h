#pragma once
// One weapon entry: picture, name, damage including the upgrade stars, and star icons.
// The damage reads "direct hit + explosion" (the two numbers a direct hit shows), or the
// direct hit alone for a rocket without an explosion. In the battle's weapon panel,
// pressing it arms the player's tank with the weapon, and the entry of the weapon in use
// is drawn in `inUseColor`; on the menu's upgrade screen it selects the weapon for upgrading.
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
  // The entry's picture is tinted with this while its weapon is the one in use.
  engine::Color inUseColor{0.93f, 0.66f, 0.13f, 1};

  // Refreshes the entry from the weapon and its stored stars.
  void UpdateInfo();
  // Bound to the entry's button in the battle: arms the player's tank.
  void SetWeapon();
  // Bound to the entry's button on the upgrade screen: selects the weapon there.
  void SetWeaponToUpgrade();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Tints the entry when `armed` is its weapon.
  void ShowInUse(const WeaponData* armed);
  engine::Color normalColor_{1, 1, 1, 1};
  bool normalColorKept_ = false;
};
