/*
 * Spawns one entry from the template under this panel and hands it its weapon.
 */
#include "progression/UIWeapons.h"

#include "progression/UIWeaponHolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(UIWeapons) { r.Field("weaponInfoPrefab", &UIWeapons::weaponInfoPrefab); }

UIWeaponHolder* UIWeapons::CreateInfoPanel(Ref<WeaponData> weapon) {
  if (!weaponInfoPrefab.get()) {
    Log::Error("UIWeapons: no weapon entry template set");
    return nullptr;
  }
  SceneObject* entry = Spawn(*weaponInfoPrefab, &transform());
  auto* holder = entry ? entry->Get<UIWeaponHolder>() : nullptr;
  if (!holder) {
    Log::Error("UIWeapons: the weapon entry template has no UIWeaponHolder");
    return nullptr;
  }
  // The weapon has to be assigned before the refresh, which otherwise only logs a warning and
  // leaves the entry's template contents showing.
  holder->weapon = weapon;
  holder->UpdateInfo();
  return holder;
}
