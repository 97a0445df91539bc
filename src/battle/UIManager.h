#pragma once
// The battle HUD: the player's controls, the lost panel, the fuel bar, the weapon and
// enemy icons, and the floating damage numbers.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

class UIManager : public engine::Behaviour {
  ENGINE_TYPE(UIManager, engine::Behaviour)

 public:
  // Damage numbers stay at least this many pixels inside the screen edges.
  static constexpr float kPopupMargin = 150.0f;

  static engine::Ref<UIManager> instance;

  // The player's controls, shown only in the player's turn.
  engine::Ref<engine::SceneObject> playerUI;
  engine::Ref<engine::SceneObject> lostPanel;
  // Filled image; its fill is the fuel fraction.
  engine::Ref<engine::Image> fuelBar;
  engine::Ref<engine::Image> playerWeaponIcon;
  engine::Ref<engine::Image> enemyIcon;
  // Parent of the damage numbers.
  engine::Ref<engine::Transform> HUDCanvas;
  // A damage number: holds a text element somewhere in its hierarchy; its animation and
  // removal come with the template.
  engine::Ref<engine::SceneObject> damagePopup;

  // Shows `damage` near the world point `pos`.
  void DamagePopup(int damage, engine::Vec3 pos);
  void UpdateFuel(float value, float max);

  void OnCreate() override;
  void OnDestroyed() override;
};
