#pragma once
// The upgrade screen: the selected weapon's picture, name and the price of its next star,
// and the upgrade button. A star costs baseCost x (stars + 1); a weapon has at most 5.
// Paying and adding the star are one store transaction.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/UIWeaponHolder.h"
#include "progression/WeaponData.h"

class UpgradeManager : public engine::Behaviour {
  ENGINE_TYPE(UpgradeManager, engine::Behaviour)

 public:
  // The last one created wins.
  static engine::Ref<UpgradeManager> instance;

  engine::Ref<UIWeaponHolder> startHolder;
  engine::Ref<WeaponData> selectedWeapon;
  engine::Ref<UIWeaponHolder> currentHolder;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> weaponName;
  engine::Ref<engine::Text> upgradeCost;

  void SelectWeapon(engine::Ref<UIWeaponHolder> holder);
  // Bound to the upgrade button.
  void Upgrade();
  // The price of the selected weapon's next star (0 without a weapon).
  int NextStarPrice() const;

  void OnCreate() override;
};
