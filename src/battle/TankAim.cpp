/*
 * Turns joystick input into gun rotation, shot power and hull facing. OnCreate collects the parts
 * and the gun's rest position, which Face later mirrors. ClearOffset and SetOffset bracket a drag
 * through setAiming, and OnFrame follows the joystick only between them, in the Player state.
 */
#include "battle/TankAim.h"

#include <cmath>

#include "battle/GameManager.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "engine/core/Scene.h"
#include "progression/WeaponManager.h"

using namespace engine;

ENGINE_REGISTER(TankAim) {
  r.Field("aim", &TankAim::aim);
  r.Field("tankBody", &TankAim::tankBody);
  r.Field("power", &TankAim::power);
  r.Field("setAiming", &TankAim::setAiming);
  r.Field("lastDir", &TankAim::lastDir);
  r.Field("aimStartPos", &TankAim::aimStartPos);
  r.Field("aimJoystick", &TankAim::aimJoystick);
  r.Field("tankParts", &TankAim::tankParts);
  r.Method("ClearOffset", &TankAim::ClearOffset);
  r.Method("SetOffset", &TankAim::SetOffset);
  r.Method("ResetGun", &TankAim::ResetGun);
}

void TankAim::OnCreate() {
  tankParts = Ref<TankParts>(Get<TankParts>());
  if (tankParts) {
    aim = tankParts->gun;
    tankBody = tankParts->body;
  }
  FindJoystick();
  // Must come after the gun is taken from the parts and before Face first runs, since Face may
  // move the gun to the mirrored side.
  if (aim) aimStartPos = aim->localPosition();
}

void TankAim::OnStart() {
  if (WeaponManager::instance) WeaponManager::instance->tankAim = Ref<Behaviour>(this);
}

void TankAim::FindJoystick() {
  Scene* scene = HasOwner() ? object().scene() : nullptr;
  aimJoystick = Ref<FloatingJoystick>(scene ? scene->FindFirst<FloatingJoystick>() : nullptr);
}

void TankAim::ClearOffset() { setAiming = true; }

void TankAim::SetOffset() {
  if (aim) lastDir = aim->right().xy();
  setAiming = false;
}

void TankAim::ResetGun(Ref<WeaponData> newWeapon) {
  // The weapon goes in first because FollowJoystick reads its speed. Neither the game state nor
  // setAiming is checked here, unlike in OnFrame.
  if (TankWeapons* weapons = Weapons()) weapons->weapon = newWeapon;
  FollowJoystick();
  Face();
}

void TankAim::OnFrame() {
  const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (!match || match->gameState != GameManager::State::Player) return;
  // Looks again each frame of the player's turn until a joystick turns up, in case none existed at
  // creation.
  if (!aimJoystick) FindJoystick();
  if (setAiming) FollowJoystick();
  // Runs without a drag too, so the hull also follows a gun that was turned elsewhere.
  Face();
}

TankWeapons* TankAim::Weapons() const {
  // The parts name the weapon component; a template that leaves it out still has one.
  if (tankParts && tankParts->tankWeapons) return tankParts->tankWeapons.get();
  return HasOwner() ? Get<TankWeapons>() : nullptr;
}

float TankAim::WeaponSpeed() const {
  const TankWeapons* weapons = Weapons();
  return weapons && weapons->weapon ? weapons->weapon->speed : 0.0f;
}

void TankAim::FollowJoystick() {
  // Without a joystick the gun does not move.
  if (!aimJoystick || !aim) return;
  const Vec2 j = aimJoystick->Direction();
  power = j.Length() * WeaponSpeed();
  // A drag exactly against the stored direction cancels it: the gun stays where it is.
  const Vec2 dir = j + lastDir;
  if (dir.SqrLength() <= 1e-12f) return;
  // With lastDir (1, 0), a drag of (0, 0.5) sums to (1, 0.5) and turns the gun to about 26.6
  // degrees, so a short drag only bends the kept direction.
  aim->SetRotation(Quat::FromZDegrees(std::atan2(dir.y, dir.x) * kRad2Deg));
}

void TankAim::Face() {
  if (!aim) return;
  // A gun pointing straight up (or down) keeps the facing; rounding must not flip it.
  constexpr float kUpright = 1e-6f;
  const float x = aim->right().x;
  if (x < -kUpright) {
    if (tankBody) tankBody->SetLocalScale({-1, 1, 1});
    // Built from aimStartPos rather than the current position, so repeated calls don't flip it
    // back: a start x of 0.3 stays at -0.3.
    aim->SetLocalPosition({-aimStartPos.x, aimStartPos.y, aimStartPos.z});
  } else if (x > kUpright) {
    if (tankBody) tankBody->SetLocalScale({1, 1, 1});
    aim->SetLocalPosition(aimStartPos);
  }
}
