#include "progression/WeaponManager.h"

#include <algorithm>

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
  r.Method("CloseWeaponPanel", &WeaponManager::CloseWeaponPanel);
}

void WeaponManager::OnCreate() {
  // The first live manager keeps the slot; a duplicate removes itself but still fills
  // its panel.
  TakeInstanceSlot(instance, this);
  // A record that could not be loaded (its own error named the file) is left out.
  std::erase_if(weapons, [](const Ref<WeaponData>& weapon) { return !weapon.get(); });

  if (!weaponPanel) {
    if (!weapons.empty()) Log::Warning("WeaponManager: no weapon panel set; no weapon entries created");
    return;
  }
  for (const auto& weapon : weapons) weaponPanel->CreateInfoPanel(weapon);
}

void WeaponManager::SetPlayerWeapon(Ref<WeaponData> weapon) {
  if (!weapon) {
    auto first = std::find_if(weapons.begin(), weapons.end(), [](const Ref<WeaponData>& w) { return w.get(); });
    if (first == weapons.end()) {
      Log::Error("WeaponManager: the weapon catalogue is empty; the player has no weapon");
      return;
    }
    weapon = *first;
  }
  playerWeapon = weapon;
  playerArmed.Invoke(*weapon);
  if (!player) {
    Scene* scene = HasOwner() ? object().scene() : nullptr;
    PlayerWeapons* found = scene ? scene->FindFirst<PlayerWeapons>() : nullptr;
    if (found) player = Ref<WeaponCarrier>(found->playerCarrier());
  }
  if (!player) {
    Log::Error("WeaponManager: no player tank to arm with \"{}\"", weapon->name);
    return;
  }
  player->weapon = weapon;
}

void WeaponManager::CloseWeaponPanel() {
  // Jump straight to the closed state: the fire button also hides the controls, and the
  // panel must come back closed with them next turn.
  if (!weaponPanelAnim) return;
  if (weaponPanelAnim->IsInState("Opened") || weaponPanelAnim->GetNextStateName() == "Opened")
    weaponPanelAnim->Play("Closed");
}

Ref<WeaponData> WeaponManager::GetWeapon() const {
  std::vector<Ref<WeaponData>> loaded;
  for (const auto& weapon : weapons)
    if (weapon.get()) loaded.push_back(weapon);
  if (loaded.empty()) {
    Log::Error("WeaponManager: the weapon catalogue is empty");
    return {};
  }
  return loaded[Random::RangeExclusive(0, static_cast<int>(loaded.size()))];
}
