/*
 * Links the player's input to the tank's drive, gun and health, with the match's game state
 * deciding when input counts. Creation gathers the sibling components, and each frame either
 * drives the tank or winds the turn down. A shot hands the turn back to the match, and a death
 * event reports the loss.
 */
#include "battle/Player.h"

#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/TankAim.h"
#include "battle/TankController.h"
#include "battle/TankWeapons.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Player) {
  r.Field("aimDrawer", &Player::aimDrawer);
  r.Field("tankController", &Player::tankController);
  r.Field("tankAim", &Player::tankAim);
  r.Field("tankWeapons", &Player::tankWeapons);
  r.Field("health", &Player::health);
  r.Field("moveJoystick", &Player::moveJoystick);
  r.Method("Activate", &Player::Activate);
  r.Method("Shoot", &Player::Shoot);
  r.Method("Death", &Player::Death);
}

WeaponCarrier* Player::playerCarrier() const { return tankWeapons.get(); }

void Player::OnCreate() {
  tankController = Ref<TankController>(Get<TankController>());
  tankAim = Ref<TankAim>(Get<TankAim>());
  tankWeapons = Ref<TankWeapons>(Get<TankWeapons>());
  health = Ref<Health>(Get<Health>());
  FindMoveJoystick();
}

void Player::FindMoveJoystick() {
  Scene* scene = object().scene();
  moveJoystick = Ref<FixedJoystick>(scene ? scene->FindFirst<FixedJoystick>() : nullptr);
}

void Player::OnEnable() {
  // Needs the health found in OnCreate. Passing this as the owner lets OnDisable remove the
  // listener, so enabling again does not leave two.
  if (health) health->OnDeath.Add([this] { Death(); }, this);
}

void Player::OnDisable() {
  if (health.get()) health->OnDeath.RemoveOwner(this);
}

void Player::OnFrame() {
  const bool myTurn = GameManager::instance && GameManager::instance->gameState == GameManager::State::Player;
  if (myTurn) {
    float x = moveJoystick ? moveJoystick->Horizontal() : 0.0f;
    if (tankController) {
      tankController->SpeedInput(x);
      if (UIManager::instance) UIManager::instance->UpdateFuel(tankController->gas, tankController->maxGas);
    }
    // The dots show only while the tank stands still.
    if (aimDrawer) {
      bool shown = aimDrawer->activeSelf();
      if (x == 0 && !shown) aimDrawer->SetActive(true);
      else if (x != 0 && shown) aimDrawer->SetActive(false);
    }
    return;
  }
  // Out of the player's turn: stop and hide once; afterwards leave the input alone, so
  // a tank still driving when the turn ended drives on until its fuel is spent.
  if (aimDrawer && aimDrawer->activeSelf()) {
    if (tankController) tankController->SpeedInput(0);
    aimDrawer->SetActive(false);
  }
}

void Player::Activate() {
  if (!tankController) return;
  tankController->ResetFuel();
  tankController->canMove = true;
  // Searches again at the start of a turn, in case no joystick was in the scene when the tank was
  // created.
  if (!moveJoystick) FindMoveJoystick();
}

void Player::Shoot() {
  if (!GameManager::instance || GameManager::instance->gameState != GameManager::State::Player) return;
  if (!tankAim || !tankWeapons || !tankWeapons->weapon || !tankAim->aim) {
    Log::Error("Player: the tank cannot fire (no aim, weapon component or weapon)");
    return;
  }
  Vec2 gunAxis = tankAim->aim->right().xy();
  // The axis gives the direction, power and weapon speed the length: a gun pointing straight up
  // with power 0.5 and speed 20 launches at (0, 10).
  Vec2 velocity = gunAxis * tankAim->power * tankWeapons->weapon->speed;
  tankWeapons->Shoot(velocity);
  // Comes after the launch and ends the turn, so another press is stopped by the state test above.
  GameManager::instance->Wait();
}

// Runs inside Health::Damage through OnDeath. The tank stays for another 0.1 s, and a further hit
// in that time brings the call here again.
void Player::Death() {
  if (GameManager::instance) GameManager::instance->PlayerLost();
  Destroy(&object(), kRemoveDelay);
}
