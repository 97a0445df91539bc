/*
 * Fills the battle display as events arrive: the armed weapon's icon, damage numbers, and the fuel
 * gauge's place and level. The object that takes the instance slot listens to
 * WeaponManager::playerArmed until it is destroyed. A damage number is spawned from its template,
 * given its text, projected from the world onto the screen, kept off the edges and passed through
 * ClearSpot, which remembers recent spots so that later numbers move up past them.
 */
#include "battle/UIManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "progression/WeaponManager.h"

using namespace engine;

Ref<UIManager> UIManager::instance;

ENGINE_REGISTER(UIManager) {
  r.Field("playerUI", &UIManager::playerUI);
  r.Field("lostPanel", &UIManager::lostPanel);
  r.Field("fuelBar", &UIManager::fuelBar);
  r.Field("playerWeaponIcon", &UIManager::playerWeaponIcon);
  r.Field("enemyIcon", &UIManager::enemyIcon);
  r.Field("HUDCanvas", &UIManager::HUDCanvas);
  r.Field("damagePopup", &UIManager::damagePopup);
}

void UIManager::OnCreate() {
  // The first live HUD keeps the slot; a duplicate removes itself.
  if (!TakeInstanceSlot(instance, this)) return;
  // The lambda captures this, so it is registered under this as owner and OnDestroyed removes it;
  // otherwise a later arming would call into a dead object.
  WeaponManager::playerArmed.Add(
      [this](const WeaponData& weapon) {
        if (playerWeaponIcon) playerWeaponIcon->sprite = weapon.icon;
      },
      this);
}

void UIManager::OnDestroyed() { WeaponManager::playerArmed.RemoveOwner(this); }

void UIManager::DamagePopup(int damage, Vec3 pos) {
  if (!damagePopup.get()) {
    Log::Warning("UIManager: no damage number template set");
    return;
  }
  SceneObject* popup = Spawn(*damagePopup, HUDCanvas ? HUDCanvas.get() : nullptr);
  if (!popup) return;

  if (Text* text = popup->GetInChildren<Text>(true)) {
    if (damage == 0) {
      // Nothing taken: a pale "MISS" instead of a number.
      text->text = "MISS";
      text->color = Color{0.92f, 0.92f, 0.95f, text->color.a};
      text->fontSize = text->fontSize * 3 / 4;
    } else {
      text->text = std::to_string(damage);
    }
  } else {
    Log::Warning("UIManager: the damage number template has no text");
  }

  Camera* camera = Camera::Primary();
  if (!camera) {
    Log::Warning("UIManager: no main camera to place the damage number");
    return;
  }
  Vec3 screen = camera->WorldToScreen(pos);
  float width = static_cast<float>(Screen::width());
  float height = static_cast<float>(Screen::height());
  // On a screen 1920 pixels wide x stays within 150..1770. Clamping comes first so that ClearSpot
  // compares and records spots already pulled in from the edges.
  float x = math::Clamp(screen.x, kPopupMargin, width - kPopupMargin);
  float y = math::Clamp(screen.y, kPopupMargin, height - kPopupMargin);
  const Vec2 spot = ClearSpot({x, y});
  popup->transform().SetPosition({spot.x, spot.y, screen.z});
}

Vec2 UIManager::ClearSpot(Vec2 at) {
  const float now = Time::gameSeconds();
  // An entry stamped later than now has a negative age, which the first test alone would keep
  // until the clock caught up.
  std::erase_if(recentPopups_, [now](const ShownPopup& p) { return now - p.shownAt > kPopupStackSeconds || now < p.shownAt; });
  // Screen pixels per canvas unit: the template's sizes are canvas units.
  const Canvas* canvas = HUDCanvas ? HUDCanvas->object().Get<Canvas>() : nullptr;
  const float scale = canvas ? canvas->currentScale() : 1.0f;
  // Lowest first, so that one pass lifts the spot above every number it would cover.
  std::vector<Vec2> below;
  for (const ShownPopup& p : recentPopups_) below.push_back(p.at);
  std::sort(below.begin(), below.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
  const float width = kPopupStackWidth * scale, row = kPopupRowHeight * scale;
  // At scale 1, with numbers at y 300 and 370 in the same column, a new one at 310 is lifted to
  // 370 by the first and to 440 by the second.
  for (const Vec2& p : below) {
    // Half a pixel of slack: a number exactly a row above is clear.
    if (std::fabs(p.x - at.x) < width && std::fabs(p.y - at.y) < row - 0.5f) at.y = p.y + row;
  }
  recentPopups_.push_back({at, now});
  return at;
}

void UIManager::PlaceFuelGauge(bool rightSide) {
  engine::Transform* gauge = fuelBar ? fuelBar->transform().parent() : nullptr;
  // A bar straight on the canvas has no gauge of its own to move.
  auto* placement = gauge && !gauge->object().Get<engine::Canvas>() ? gauge->object().Get<engine::RectPlacement>() : nullptr;
  if (!placement) return;
  // Saved only before the first change: a later call would read values set below, and the left
  // placement could not be restored.
  if (!gaugeMoved_) {
    gaugeMoved_ = true;
    gaugeAnchorLow_ = placement->anchorLow;
    gaugeAnchorHigh_ = placement->anchorHigh;
    gaugePivot_ = placement->pivot;
    gaugeOffset_ = placement->offset;
  }
  if (rightSide) {
    // Only x moves to the right edge, with a negative offset pulling the gauge inward; y keeps the
    // scene's values.
    placement->SetAnchors({1, gaugeAnchorLow_.y}, {1, gaugeAnchorHigh_.y});
    placement->SetPivot({1, gaugePivot_.y});
    placement->SetOffset({-kRightGaugeInset, gaugeOffset_.y});
  } else {
    placement->SetAnchors(gaugeAnchorLow_, gaugeAnchorHigh_);
    placement->SetPivot(gaugePivot_);
    placement->SetOffset(gaugeOffset_);
  }
}

void UIManager::UpdateFuel(float value, float max) {
  if (!fuelBar) return;
  fuelBar->SetFillAmount(max > 0 ? value / max : 0.0f);
}
