/*
 * Serves the battle HUD: it shows damage numbers and the fuel level on request and keeps the
 * weapon icon in step with the playerArmed event. The instance that wins the static slot
 * subscribes in OnCreate, and OnDestroyed ends the subscription.
 */
#include "battle/UIManager.h"

#include <string>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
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
  WeaponManager::playerArmed.Add(
      [this](const WeaponData& weapon) {
        if (playerWeaponIcon) playerWeaponIcon->sprite = weapon.icon;
      },
      this);
}

// The event belongs to the class and can outlive this HUD, so the handler, which holds a raw
// pointer to it, must go first.
void UIManager::OnDestroyed() { WeaponManager::playerArmed.RemoveOwner(this); }

void UIManager::DamagePopup(int damage, Vec3 pos) {
  if (!damagePopup.get()) {
    Log::Warning("UIManager: no damage number template set");
    return;
  }
  SceneObject* popup = Spawn(*damagePopup, HUDCanvas ? HUDCanvas.get() : nullptr);
  if (!popup) return;

  if (Text* text = popup->GetInChildren<Text>(true)) text->text = std::to_string(damage);
  else Log::Warning("UIManager: the damage number template has no text");

  Camera* camera = Camera::main();
  // The popup already exists with its number here; without a camera it stays where it was spawned.
  if (!camera) {
    Log::Warning("UIManager: no main camera to place the damage number");
    return;
  }
  Vec3 screen = camera->WorldToScreen(pos);
  float width = static_cast<float>(Screen::width());
  float height = static_cast<float>(Screen::height());
  // On a screen 1920 pixels wide x is held between 150 and 1770, so a hit at 2000 shows its number
  // at 1770.
  float x = math::Clamp(screen.x, kPopupMargin, width - kPopupMargin);
  float y = math::Clamp(screen.y, kPopupMargin, height - kPopupMargin);
  popup->transform().SetPosition({x, y, screen.z});
}

void UIManager::UpdateFuel(float value, float max) {
  if (!fuelBar) return;
  // Fuel of 40 out of 80 fills half the bar; a maximum of 0 or less empties it.
  fuelBar->SetFillAmount(max > 0 ? value / max : 0.0f);
}
