/*
 * Shows a weapon with its stored stars and passes presses on to one of two managers. The weapon
 * must be set before the entry is refreshed; hand-placed entries have it on creation, while
 * created ones get it from the panel. The battle press goes to the weapon manager, the menu press
 * to the upgrade screen, which later calls back to refresh this entry.
 */
#include "progression/UIWeaponHolder.h"

#include <algorithm>
#include <string>

#include "progression/SoundManager.h"
#include "progression/WeaponArming.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/StoredProgress.h"
#include "progression/UpgradeManager.h"
#include "progression/WeaponManager.h"

using namespace engine;

ENGINE_REGISTER(UIWeaponHolder) {
  r.Field("icon", &UIWeaponHolder::icon);
  r.Field("weaponName", &UIWeaponHolder::weaponName);
  r.Field("damageText", &UIWeaponHolder::damageText);
  r.Field("weapon", &UIWeaponHolder::weapon);
  r.Field("autoUpdate", &UIWeaponHolder::autoUpdate);
  r.Field("stars", &UIWeaponHolder::stars);
  r.Method("UpdateInfo", &UIWeaponHolder::UpdateInfo);
  r.Method("SetWeapon", &UIWeaponHolder::SetWeapon);
  r.Method("SetWeaponToUpgrade", &UIWeaponHolder::SetWeaponToUpgrade);
}

void UIWeaponHolder::OnCreate() {
  // An entry spawned from a template may have no weapon yet; skipping it here avoids a false
  // warning.
  if (weapon) UpdateInfo();
}

void UIWeaponHolder::UpdateInfo() {
  if (!weapon) {
    Log::Warning("UIWeaponHolder \"{}\": no weapon to show", object().name);
    return;
  }
  if (icon) icon->sprite = weapon->icon;
  if (weaponName) weaponName->text = weapon->rocketName;

  // Stars are keyed by the asset name, not by the displayed rocketName.
  int starCount = StoredProgress::Stars(weapon->name);
  // The damage a rocket of this weapon carries when fired.
  const DirectHitDamage* rocket = weapon->rocket.get() ? weapon->rocket->Get<DirectHitDamage>() : nullptr;
  if (!rocket) Log::Warning("UIWeaponHolder: weapon \"{}\" has no rocket template", weapon->name);
  // A base of 30 with 3 stars at 2 damage each shows 36; without a rocket template the base counts
  // as 0.
  int damage = (rocket ? rocket->directHitDamage() : 0) + starCount * weapon->damageMultuplier;
  if (damageText) damageText->text = std::to_string(damage);

  // Stars are only ever switched on here: they never decrease.
  int shown = std::clamp(starCount, 0, static_cast<int>(stars.size()));
  for (int i = 0; i < shown; ++i)
    if (stars[i]) stars[i]->SetActive(true);
}

void UIWeaponHolder::SetWeapon() {
  WeaponManager* manager = WeaponManager::instance.get();
  if (!WeaponManager::instance) {
    Log::Error("UIWeaponHolder: no weapon manager to arm the player");
    return;
  }
  // An empty weapon is allowed here: the manager then arms the first of its catalogue.
  manager->SetPlayerWeapon(weapon);
  if (manager->weaponPanelAnim) manager->weaponPanelAnim->SetTrigger("Open");
  if (SoundManager::instance) SoundManager::instance->ConfirmSound();
}

void UIWeaponHolder::SetWeaponToUpgrade() {
  if (!UpgradeManager::instance) {
    Log::Error("UIWeaponHolder: no upgrade screen to select \"{}\" on", weapon.get() ? weapon->name : object().name);
    return;
  }
  // Passes the entry itself, not just its weapon, so that the upgrade screen can redraw it after a
  // purchase.
  UpgradeManager::instance->SelectWeapon(Ref<UIWeaponHolder>(this));
}
