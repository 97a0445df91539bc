#pragma once
// The battle HUD: the player's controls, the lost panel, the fuel bar, the weapon and
// enemy icons, and the floating damage numbers. A hit of 0 shows "MISS". Numbers that
// would land on one another (a direct hit and its explosion arrive together) are stacked:
// the later one starts a row higher, so both stay readable.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include <vector>

#include "engine/ui/Image.h"

class UIManager : public engine::Behaviour {
  ENGINE_TYPE(UIManager, engine::Behaviour)

 public:
  // Damage numbers stay at least this many pixels inside the screen edges.
  static constexpr float kPopupMargin = 150.0f;
  // A number whose spot lies this close to one shown in the last kPopupStackSeconds starts
  // kPopupRowHeight pixels higher.
  static constexpr float kPopupStackWidth = 170.0f;
  static constexpr float kPopupStackSeconds = 1.0f;
  static constexpr float kPopupRowHeight = 70.0f;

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
  // Puts the fuel gauge (the fuel bar's parent) under the health panel of the side whose
  // turn it is: left of the pause button on the right, or where the scene placed it on the
  // left. A two-player match moves it each turn.
  void PlaceFuelGauge(bool rightSide);
  // How far the gauge stands in from the screen's right edge on the right side: the pause
  // button's width and margins.
  static constexpr float kRightGaugeInset = 126.0f;

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  struct ShownPopup {
    engine::Vec2 at;  // screen pixels
    float shownAt;    // game seconds
  };
  std::vector<ShownPopup> recentPopups_;
  // The gauge's placement on the left, as the scene made it, once it has been moved.
  bool gaugeMoved_ = false;
  engine::Vec2 gaugeAnchorLow_, gaugeAnchorHigh_, gaugePivot_, gaugeOffset_;
  // `at` moved up past the numbers shown a moment ago that it would cover.
  engine::Vec2 ClearSpot(engine::Vec2 at);
};
