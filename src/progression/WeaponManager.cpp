/*
 * Builds the panel's entries on creation and later hands out weapons from the same list. Arming
 * the player records the weapon, announces it, and then writes it into the tank's slot, searching
 * the scene for that slot if none is set. The enemy's draw changes nothing here.
 */
#include "progression/WeaponManager.h"

#include "progression/UIWeapons.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

Ref<WeaponManager> WeaponManager::instance;
Event<const WeaponData&> WeaponManager::playerArmed;

ENGINE_REGISTER(WeaponManager) {
  r.Field("weaponPanel", &WeaponManager::weaponPanel);
  r.Field("weapons", &WeaponManager::weapons);
  r.Field("playerWeapon", &WeaponManager::playerWeapon);
  r.Field("weaponPanelAnim", &WeaponManager::weaponPanelAnim);
  r.Field("tankAim", &WeaponManager::tankAim);
  r.Field("player", &WeaponManager::player);
  r.Method("SetPlayerWeapon", &WeaponManager::SetPlayerWeapon);
}

void WeaponManager::OnCreate() {
  // The first live manager keeps the slot; a duplicate removes itself but still fills
  // its panel.
  TakeInstanceSlot(instance, this);

  if (!weaponPanel) {
    if (!weapons.empty()) Log::Warning("WeaponManager: no weapon panel set; no weapon entries created");
    return;
  }
  // Entries are created in catalogue order.
  for (const auto& weapon : weapons) weaponPanel->CreateInfoPanel(weapon);
}

void WeaponManager::SetPlayerWeapon(Ref<WeaponData> weapon) {
  if (!weapon) {
    if (weapons.empty()) {
      Log::Error("WeaponManager: the weapon catalogue is empty; the player has no weapon");
      return;
    }
    weapon = weapons.front();
  }
  playerWeapon = weapon;
  // Raised before the tank is looked up, so listeners hear of the weapon even when no tank is
  // found to carry it.
  playerArmed.Invoke(*weapon);
  if (!player) {
    Scene* scene = HasOwner() ? object().scene() : nullptr;
    PlayerWeapons* found = scene ? scene->FindFirst<PlayerWeapons>() : nullptr;
    // The carrier found is kept in `player`, so later calls skip the search while it stays valid.
    if (found) player = Ref<WeaponCarrier>(found->playerCarrier());
  }
  if (!player) {
    Log::Error("WeaponManager: no player tank to arm with \"{}\"", weapon->name);
    return;
  }
  player->weapon = weapon;
}

Ref<WeaponData> WeaponManager::GetWeapon() const {
  if (weapons.empty()) {
    Log::Error("WeaponManager: the weapon catalogue is empty");
    return {};
  }
  // The upper bound is excluded: 4 weapons give indexes 0 to 3. An empty list has no valid index,
  // hence the check above.
  return weapons[Random::RangeExclusive(0, static_cast<int>(weapons.size()))];
}
