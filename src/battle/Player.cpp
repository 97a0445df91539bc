/*
 * Turns one tank's joystick and fire input into driving and shots, but only while the match state
 * equals this component's turn. OnCreate collects the tank's other components, which OnEnable
 * needs to listen for the death. A shot hands control back to GameManager through Wait or
 * PassTurn, and a death through DuelWon or PlayerLost. In a two-player match two instances can
 * share one dots object, so OnFrame hides it only when DotsAreMine agrees.
 */
#include "battle/Player.h"

#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/TankAim.h"
#include "battle/TankAim_2.h"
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
  r.Field("turn", &Player::turn);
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
  // Registered with this component as owner, so OnDisable can take out exactly this listener;
  // otherwise a player enabled again would report one death twice.
  if (health) health->OnDeath.Add([this] { Death(); }, this);
}

void Player::OnDisable() {
  if (health.get()) health->OnDeath.RemoveOwner(this);
}

bool Player::MyTurn() const { return GameManager::instance && GameManager::instance->gameState == turn; }

// True also while the dots have no target. Without this test the idle side would hide the shared
// dots in the same frames in which the other side shows them.
bool Player::DotsAreMine() const {
  const TankAim_2* drawer = aimDrawer ? aimDrawer->Get<TankAim_2>() : nullptr;
  return !drawer || !drawer->target || drawer->target.get() == tankAim.get();
}

void Player::OnFrame() {
  if (MyTurn()) {
    float x = moveJoystick ? moveJoystick->Horizontal() : 0.0f;
    if (tankController) {
      tankController->SpeedInput(x);
      if (UIManager::instance) {
        // In a two-player match the gauge stands under the panel of the player whose turn it is.
        if (GameManager::instance->twoPlayers)
          UIManager::instance->PlaceFuelGauge(turn == GameManager::State::Enemy);
        UIManager::instance->UpdateFuel(tankController->gas, tankController->maxGas);
      }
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
  if (aimDrawer && aimDrawer->activeSelf() && DotsAreMine()) {
    if (tankController) tankController->SpeedInput(0);
    aimDrawer->SetActive(false);
  }
}

void Player::Activate() {
  if (!tankController) return;
  tankController->ResetFuel();
  tankController->canMove = true;
  // A second try for a joystick that was not found at creation.
  if (!moveJoystick) FindMoveJoystick();
}

void Player::Shoot() {
  if (!MyTurn()) return;
  if (!tankAim || !tankWeapons || !tankWeapons->weapon || !tankAim->aim) {
    Log::Error("Player: the tank cannot fire (no aim, weapon component or weapon); the turn passes");
    GameManager::instance->PassTurn();
    return;
  }
  Vec2 gunAxis = tankAim->aim->right().xy();
  // A gun pointing along (0.6, 0.8) with power 0.5 and weapon speed 20 launches at (6, 8).
  Vec2 velocity = gunAxis * tankAim->power * tankWeapons->weapon->speed;
  // A launched rocket's explosion starts the next turn; with no rocket nothing would, so PassTurn
  // does it.
  if (tankWeapons->Shoot(velocity)) GameManager::instance->Wait();
  else GameManager::instance->PassTurn();
}

void Player::Death() {
  // In a two-player match the other side wins.
  if (GameManager::instance && GameManager::instance->twoPlayers)
    GameManager::instance->DuelWon(turn == GameManager::State::Player ? 2 : 1);
  else if (GameManager::instance) GameManager::instance->PlayerLost();
  // Health can report the death again before the tank is removed; DuelWon then returns on gameOver
  // and keeps the first winner.
  Destroy(&object(), kRemoveDelay);
}
