#pragma once
// The battle scene's weapon catalogue: gives the player's tank its weapon (the first of
// the list at the start of every battle), draws a random weapon for the enemy, and fills
// the battle's weapon panel with one entry per weapon when it is created.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "progression/WeaponArming.h"
#include "progression/WeaponData.h"

class UIWeapons;

class WeaponManager : public engine::Behaviour {
  ENGINE_TYPE(WeaponManager, engine::Behaviour)

 public:
  static engine::Ref<WeaponManager> instance;

  // Receives one entry per weapon on creation.
  engine::Ref<UIWeapons> weaponPanel;
  // The first entry is the player's weapon at the start of every battle.
  std::vector<engine::Ref<WeaponData>> weapons;
  // The weapon last given to the player.
  engine::Ref<WeaponData> playerWeapon;
  // The weapon panel's animation (trigger "Open", fired by the weapon entries).
  engine::Ref<engine::Animator> weaponPanelAnim;
  // The player's aiming, registered by the aiming when it starts.
  engine::Ref<engine::Behaviour> tankAim;
  // The player's tank's weapon component: set by the match, or looked up on demand.
  engine::Ref<WeaponCarrier> player;

  // Raised with the weapon given to the player (the battle HUD shows its icon).
  static engine::Event<const WeaponData&> playerArmed;

  // Arms the player's tank with `weapon`, or with the first weapon when none is given.
  void SetPlayerWeapon(engine::Ref<WeaponData> weapon);
  // A weapon drawn uniformly from the whole catalogue; empty when there are none.
  engine::Ref<WeaponData> GetWeapon() const;

  void OnCreate() override;
};
