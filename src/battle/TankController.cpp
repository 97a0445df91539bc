#include "battle/TankController.h"

#include <cmath>

#include "battle/GameManager.h"
#include "battle/TankContact.h"
#include "battle/TankParts.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

ENGINE_REGISTER_NESTED_STRUCT(TankController, Stats) {
  r.Field("maxSpeed", &TankController::Stats::maxSpeed);
  r.Field("length", &TankController::Stats::length);
  r.Field("height", &TankController::Stats::height);
}

ENGINE_REGISTER(TankController) {
  r.Field("myStats", &TankController::myStats);
  r.Field("grounLayer", &TankController::grounLayer);
  r.Field("maxGas", &TankController::maxGas);
  r.Field("gas", &TankController::gas);
  r.Field("canMove", &TankController::canMove);
  r.Field("anim", &TankController::anim);
  r.Field("engineSound", &TankController::engineSound);
  r.Field("h", &TankController::h);
  r.Field("speed", &TankController::speed);
  r.Field("startHeight", &TankController::startHeight);
  r.Field("velocity", &TankController::velocity);
  r.Field("lastPos", &TankController::lastPos);
  r.Field("rb", &TankController::rb);
  r.Field("startForce", &TankController::startForce);
  r.Field("currentExpForce", &TankController::currentExpForce);
  r.Field("isJumping", &TankController::isJumping);
  r.Field("jumpTime", &TankController::jumpTime);
  r.Field("blockedByTank", &TankController::blockedByTank);
  r.Method("SpeedInput", &TankController::SpeedInput);
  r.Method("ResetFuel", &TankController::ResetFuel);
  r.Method("ApplyExplosionForce", &TankController::ApplyExplosionForce);
  r.Method("PositionOnTerrain2", &TankController::PositionOnTerrain2);
}

namespace {
// Linear interpolation with the factor clamped to 0..1.
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, math::Clamp01(t)); }
}  // namespace

void TankController::OnCreate() {
  TankParts* parts = Get<TankParts>();
  const TankInfo* info = parts && parts->info.get() ? parts->info.get() : nullptr;
  lastPos = transform().position().xy();
  startHeight = myStats.height;
  if (info) maxGas = static_cast<float>(info->fuel);
  rb = Ref<Body2D>(Get<Body2D>());
  speed = myStats.maxSpeed;
  if (!engineSound) engineSound = Ref<AudioSource>(Get<AudioSource>());
}

void TankController::SpeedInput(float value) {
  h = value;
  if (anim) anim->SetFloat("Speed", value);
}

void TankController::ResetFuel() {
  lastPos = transform().position().xy();
  gas = maxGas;
}

void TankController::SetExplosionForce(Vec2 force) {
  startForce = force;
  isJumping = true;
  jumpTime = 0;
}

void TankController::OnFrame() {
  ApplyExplosionForce();
  PositionOnTerrain2();
  if (!canMove) {
    if (engineSound) engineSound->SetVolume(0);
    return;
  }
  if (engineSound) engineSound->SetVolume(std::fabs(h));

  // Whatever moved the tank since the last accounting costs fuel.
  const Vec2 here = transform().position().xy();
  gas -= Vec2::Distance(lastPos, here);
  lastPos = here;
  if (gas <= 0) {
    gas = 0;
    canMove = false;
    if (!OnOutOfGas.empty()) OnOutOfGas.Invoke();
  }
}

void TankController::ApplyExplosionForce() {
  const float dt = Time::frameSeconds();
  if (isJumping) {
    jumpTime += dt * kHopRate;
    if (jumpTime < 1) currentExpForce = Lerp(currentExpForce, startForce, jumpTime);
    else currentExpForce = Lerp(startForce, Vec2{}, jumpTime - 1);
    if (jumpTime >= 2) {
      isJumping = false;
      jumpTime = 0;
      if (anim) anim->SetTrigger("Fall");
    }
  }
  myStats.height = startHeight + currentExpForce.y;
  const Vec3 slide = transform().right() * (currentExpForce.x * dt * kSlideFactor);
  // A push does not shove the tank into another tank; the hop's height still plays out.
  if ((slide.x != 0 || slide.y != 0) && !TankContact::Blocked(object(), slide.xy()))
    transform().SetPosition(transform().position() + slide);
}

namespace {
// A probe must look at the ground from above: an origin that lies in solid ground (a crater
// narrower than the tank, a wall cut beside it) is raised until it is in the open, so the
// probe finds the surface instead of an edge deeper down.
Vec2 OpenProbeOrigin(Vec2 origin, Vec2 up, int groundMask) {
  for (int step = 0; step < TankController::kProbeRaiseSteps; ++step) {
    if (!Physics::OverlapPoint(origin, groundMask)) return origin;
    origin += up * TankController::kProbeRaiseStep;
  }
  return origin;
}
}  // namespace

void TankController::PositionOnTerrain2() {
  Transform& t = transform();
  const Vec2 p = t.position().xy();
  const Vec2 up = t.up().xy();
  const Vec2 right = t.right().xy();

  const RayHit a =
      Physics::CastRay(OpenProbeOrigin(p + up - right * myStats.length, up, grounLayer), -up, kProbeLength, grounLayer);
  if (!a || !a.collider || a.collider->object().tag != "Ground") return;
  RayHit b =
      Physics::CastRay(OpenProbeOrigin(p + up + right * myStats.length, up, grounLayer), -up, kProbeLength, grounLayer);
  if (!b) {
    // Nothing under the right probe (the ground ends there): follow the left contact alone,
    // as if the same ground went on flat under the right probe.
    b = a;
    b.point = a.point + right * (2 * myStats.length);
  }

  const Vec2 normal = (a.normal + b.normal) / 2;
  if (normal.SqrLength() > 1e-12f) {
    const Quat target = Quat::FromToRotation({0, 1, 0}, Vec3(normal.Normalized()));
    t.SetRotation(Quat::Nlerp(t.rotation(), target, kRotationFollow));
  }
  const Vec2 contact = (a.point + b.point) / 2;
  // Between a probe in a crater and one on its rim the middle can lie in the crater's wall:
  // the tank rides out of the ground, never in it.
  const Vec2 placed = OpenProbeOrigin(contact + t.up().xy() * myStats.height, t.up().xy(), grounLayer);
  t.SetPosition({placed.x, placed.y, 0});
}

void TankController::OnFixedStep() {
  if (!rb) return;
  if (!canMove) {
    rb->SetVelocity({});
    return;
  }
  velocity = Lerp(velocity, transform().right().xy() * (h * speed), kVelocityFollow);
  if (const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr) {
    const float x = rb->position().x;
    if (x <= static_cast<float>(match->leftBound) && velocity.x < 0) velocity.x = kBoundNudge;
    else if (x >= static_cast<float>(match->rightBound) && velocity.x > 0) velocity.x = -kBoundNudge;
  }
  blockedByTank = TankContact::Blocked(object(), velocity * Time::fixedStepSeconds());
  if (blockedByTank) velocity = {};
  rb->SetVelocity(velocity);
}
