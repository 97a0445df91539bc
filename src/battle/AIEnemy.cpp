/*
 * Plays the computer tank's turn as a small state machine. Init collects the tank's parts and the
 * player, and Activate refuels, picks a destination and enters Move. While the match is in its
 * Enemy state, OnFrame drives, then turns the gun in Shoot; once the gun is on target the state
 * drops to Idle and a delayed Attack fires. Attack ends by telling the GameManager either to wait
 * for the shot or to pass the turn.
 */
#include "battle/AIEnemy.h"

#include <cmath>

#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/Player.h"
#include "battle/TankController.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "progression/WeaponManager.h"

using namespace engine;

namespace {
// Turns `t` about z so that its x axis points along `dir`.
void PointXAxis(Transform& t, Vec2 dir) {
  // A zero vector has no direction, so the old rotation stays.
  if (dir.SqrLength() <= 0) return;
  t.SetRotation(Quat::FromZDegrees(std::atan2(dir.y, dir.x) * kRad2Deg));
}
}  // namespace

ENGINE_REGISTER(AIEnemy) {
  EnumNames::Register(typeid(AIEnemy::State), {"Idle", "Move", "Shoot"});
  r.Field("state", &AIEnemy::state);
  r.Field("tankBody", &AIEnemy::tankBody);
  r.Field("aim", &AIEnemy::aim);
  r.Field("wantedDistance", &AIEnemy::wantedDistance);
  r.Field("destinationX", &AIEnemy::destinationX);
  r.Field("distance", &AIEnemy::distance);
  r.Field("tankController", &AIEnemy::tankController);
  r.Field("tankWeapons", &AIEnemy::tankWeapons);
  r.Field("health", &AIEnemy::health);
  r.Field("player", &AIEnemy::player);
  r.Field("aimStartPos", &AIEnemy::aimStartPos);
  r.Field("parts", &AIEnemy::parts);
  r.Method("Init", &AIEnemy::Init);
  r.Method("Activate", &AIEnemy::Activate);
  r.Method("Attack", &AIEnemy::Attack);
  r.Method("OutOfGas", &AIEnemy::OutOfGas);
  r.Method("Death", &AIEnemy::Death);
}

void AIEnemy::OnEnable() {
  if (!health) health = Ref<Health>(Get<Health>());
  if (!tankController) tankController = Ref<TankController>(Get<TankController>());
  // Passing `this` as owner is what lets OnDisable remove exactly these handlers.
  if (health) health->OnDeath.Add([this] { Death(); }, this);
  if (tankController) tankController->OnOutOfGas.Add([this] { OutOfGas(); }, this);
}

void AIEnemy::OnDisable() {
  if (health.get()) health->OnDeath.RemoveOwner(this);
  if (tankController.get()) tankController->OnOutOfGas.RemoveOwner(this);
}

// Reads player unchecked: callers must have made sure it is set.
bool AIEnemy::PlayerIsLeft() const { return player->position().x < transform().position().x; }

// Mirrors the body by scale and the gun by its x offset: a start offset of 0.5 becomes -0.5 with
// the player on the left. Working from aimStartPos each time keeps repeated calls from adding up.
void AIEnemy::FacePlayer() {
  if (!player || !tankBody || !aim) return;
  if (PlayerIsLeft()) {
    tankBody->SetLocalScale({-1, 1, 1});
    aim->SetLocalPosition({-aimStartPos.x, aimStartPos.y, aimStartPos.z});
  } else {
    tankBody->SetLocalScale({1, 1, 1});
    aim->SetLocalPosition(aimStartPos);
  }
}

void AIEnemy::Init() {
  parts = Ref<TankParts>(Get<TankParts>());
  if (!parts) {
    Log::Error("AIEnemy: tank \"{}\" has no TankParts", object().name);
    return;
  }
  tankBody = parts->body;
  aim = parts->gun;
  // Must be read before FacePlayer below, which moves the gun.
  if (aim) aimStartPos = aim->localPosition();
  if (!tankController) tankController = Ref<TankController>(Get<TankController>());
  tankWeapons = Ref<TankWeapons>(Get<TankWeapons>());
  if (!health) health = Ref<Health>(Get<Health>());

  Scene* scene = object().scene();
  Player* target = scene ? scene->FindFirst<Player>() : nullptr;
  player = target ? Ref<Transform>(&target->transform()) : Ref<Transform>();
  if (!player) return;

  FacePlayer();
  if (aim) {
    // On a slope the gun lies along the hull, not the horizon; the axis is negated when the player
    // is on the left.
    Vec2 tankAxis = transform().right().xy();
    PointXAxis(*aim, PlayerIsLeft() ? -tankAxis : tankAxis);
  }
}

void AIEnemy::Activate() {
  if (!player || !tankController) return;
  wantedDistance = static_cast<float>(Random::RangeInclusive(kMinWantedDistance, kMaxWantedDistance));

  // The destination lies on the far side of the player; the other side when that one
  // would leave the battlefield. It is not clamped any further.
  const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
  float tankX = transform().position().x;
  float playerX = player->position().x;
  // With the tank at 0, the player at 10 and a wanted distance of 6, the destination is 16; a
  // right bound of 14 turns it into 4.
  if (tankX < playerX) {
    destinationX = playerX + wantedDistance;
    if (match && destinationX > match->rightBound) destinationX = playerX - wantedDistance;
  } else {
    destinationX = playerX - wantedDistance;
    if (match && destinationX < match->leftBound) destinationX = playerX + wantedDistance;
  }

  state = State::Move;
  // Unlike the player's refill, fuel accounting keeps its last position.
  tankController->gas = tankController->maxGas;
  // A block left from an earlier turn would make Move give up on its first frame, so it is cleared
  // with the refuelling.
  tankController->canMove = true;
  tankController->blockedByTank = false;
}

void AIEnemy::OnFrame() {
  if (!player || !GameManager::instance || GameManager::instance->gameState != GameManager::State::Enemy) return;
  // Kept current during driving and aiming because Attack scales the shot's speed by it.
  distance = Vec2::Distance(transform().position().xy(), player->position().xy());
  // Move may switch to Shoot, in which case the second check starts aiming in the same frame.
  if (state == State::Move) Move();
  if (state == State::Shoot) AimAtPlayer();
}

void AIEnemy::AimAtPlayer() {
  FacePlayer();
  if (!aim) return;
  // Toward the player, raised by half a unit: 26.57° above a level line.
  Vec2 d = (transform().position().xy() - player->position().xy()).Normalized();
  // d points from the player to the tank, so the lift is subtracted here and the negation below
  // turns it upwards. For a level player on the left, d is (1, 0), e about (0.89, -0.45) and
  // wanted (-0.89, 0.45).
  Vec2 e = (d - Vec2{0, kAimLift}).Normalized();
  Vec2 wanted = -e;
  // Closes a fixed share of the remaining gap per frame, so the turn slows towards the end. The
  // result need not have unit length, as PointXAxis uses only its direction.
  Vec2 turned = Vec2::Lerp(aim->right().xy(), wanted, kAimTurnRate);
  PointXAxis(*aim, turned);
  if (CloseEnoughPosition(aim->right().xy(), wanted, kAimTolerance)) {
    // Leaving Shoot stops the next frame from scheduling a second Attack.
    state = State::Idle;
    CallLater("Attack", kAttackDelay);
  }
}

void AIEnemy::Move() {
  if (!tankController) return;
  float x = transform().position().x;
  // A tank standing in the way ends the drive as arriving would: the computer aims from there.
  if (!CloseEnoughFloat(x, destinationX, kArrivalTolerance) && tankController->gas > kReserveGas &&
      !tankController->blockedByTank) {
    if (x < destinationX) MoveRight();
    else MoveLeft();
    return;
  }
  // Replaces the 1 or -1 given by the last driving frame.
  tankController->SpeedInput(0);
  state = State::Shoot;
}

void AIEnemy::MoveRight() {
  if (tankController) tankController->SpeedInput(1);
  if (tankBody) tankBody->SetLocalScale({1, 1, 1});
}

void AIEnemy::MoveLeft() {
  if (tankController) tankController->SpeedInput(-1);
  if (tankBody) tankBody->SetLocalScale({-1, 1, 1});
}

// Compares each axis separately: with a tolerance of 0.1, a difference of (0.08, 0.08) passes
// although it is 0.11 long.
bool AIEnemy::CloseEnoughPosition(Vec2 a, Vec2 b, float acceptableDifference) const {
  return CloseEnoughFloat(a.x, b.x, acceptableDifference) && CloseEnoughFloat(a.y, b.y, acceptableDifference);
}

bool AIEnemy::CloseEnoughFloat(float a, float b, float acceptableDifference) const {
  return std::fabs(a - b) <= acceptableDifference;
}

void AIEnemy::Attack() {
  if (!tankWeapons || !aim) {
    Log::Error("AIEnemy: tank \"{}\" cannot fire (no weapons or gun); the turn passes", object().name);
    PassTurn();
    return;
  }
  if (WeaponManager::instance) {
    Ref<WeaponData> drawn = WeaponManager::instance->GetWeapon();
    // An empty draw keeps the weapon already mounted; the check below covers having none at all.
    if (drawn) tankWeapons->weapon = drawn;
  } else {
    Log::Error("AIEnemy: no weapon manager; firing the tank's current weapon");
  }
  if (!tankWeapons->weapon) {
    Log::Error("AIEnemy: tank \"{}\" has no weapon to fire; the turn passes", object().name);
    PassTurn();
    return;
  }
  // The weapon's speed factor is not used: the shot scales with the distance alone.
  Vec2 velocity = aim->right().xy() * distance * Random::RangeFloat(kMinShotFactor, kMaxShotFactor);
  // A refused shot must still end the turn, or the match would stay on the computer with the state
  // at Idle.
  if (!tankWeapons->Shoot(velocity)) {
    PassTurn();
    return;
  }
  if (GameManager::instance) GameManager::instance->Wait();
  // One shot per turn.
  CancelCall("Attack");
}

void AIEnemy::PassTurn() {
  CancelCall("Attack");
  if (GameManager::instance) GameManager::instance->PassTurn();
}

// Starts aiming from wherever the fuel ran out, without waiting for Move's own checks.
void AIEnemy::OutOfGas() { state = State::Shoot; }

void AIEnemy::Death() {
  // The win is reported before the tank's object, and this component with it, is given up.
  if (GameManager::instance) GameManager::instance->PLayerWon();
  Destroy(&object());
}
