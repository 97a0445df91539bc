/*
 * Carries a fired rocket from launch to its end: it points along its velocity, and either a
 * contact or leaving the boundary creates the explosion and removes it. The direct hit's damage is
 * applied here, while the explosion object, which receives the shooter, has a damage of its own.
 * Both endings go through SpawnExplosion and then End; spawnExplosion and ended_ keep a rocket
 * that meets several things from blasting twice.
 */
#include "battle/Rocket.h"

#include <algorithm>
#include <cmath>

#include "battle/CameraController.h"
#include "battle/Explosion.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "progression/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {
// Turns `t` about z so that its local axis `axisDegrees` (0: x, 90: y) points along `dir`.
void PointAxis(Transform& t, Vec2 dir, float axisDegrees) {
  // A body at rest has no direction, so the last rotation stays.
  if (dir.SqrLength() <= 1e-12f) return;
  // With axisDegrees 90, flight to the right (0 degrees) gives -90 and flight straight up gives 0.
  t.SetRotation(Quat::FromZDegrees(std::atan2(dir.y, dir.x) * kRad2Deg - axisDegrees));
}
}  // namespace

ENGINE_REGISTER(Rocket) {
  EnumNames::Register(typeid(Rocket::RocketType), {"Simple", "SelfAiming", "Spreading", "ActionInitiator"});
  r.Field("rocketType", &Rocket::rocketType);
  r.Field("explosion", &Rocket::explosion);
  r.Field("damage", &Rocket::damage);
  r.Field("sound", &Rocket::sound);
  r.Field("spawnExplosion", &Rocket::spawnExplosion);
  r.Field("rb", &Rocket::rb);
  r.Field("enemy", &Rocket::enemy);
}

void Rocket::OnCreate() {
  if (CameraController::instance) CameraController::instance->ZoomTo(Ref<Transform>(&transform()));
  rb = Ref<Body2D>(Get<Body2D>());
  if (!rb) Log::Error("Rocket: \"{}\" has no physics body", object().name);
  if (sound && SoundManager::instance && SoundManager::instance->audioSource)
    SoundManager::instance->audioSource->PlayOneShot(sound);
}

void Rocket::OnFrame() {
  if (rb) PointAxis(transform(), rb->velocity().Normalized(), 90);
  // Runs second, so that its rotation replaces the one along the velocity.
  if (rocketType == RocketType::SelfAiming) SelfAim();
}

void Rocket::SelfAim() {
  const Vec2 here = transform().position().xy();
  const RayHit hit = Physics::CastRay(here, {0, -1}, kProbeLength, kProbeMask);
  // The field outlives the ray's hit: an enemy once seen below is still aimed at after the rocket
  // has passed over it.
  if (hit && hit.collider && hit.collider->object().tag == "Enemy") enemy = Ref<Transform>(&hit.collider->transform());
  // A destroyed enemy no longer counts as seen.
  if (!enemy) return;
  PointAxis(transform(), (enemy->position().xy() - here).Normalized(), 0);
}

void Rocket::SpawnExplosion() {
  if (spawnExplosion) return;
  spawnExplosion = true;
  if (!explosion.get()) {
    // The explosion starts the next turn; without one the rocket does.
    Log::Error("Rocket: \"{}\" has no explosion to create; the turn passes", object().name);
    if (GameManager::instance) GameManager::instance->NextState(Explosion::kNextTurnDelay);
    return;
  }
  SceneObject* blast = Spawn(*explosion, transform().position(), Quat::Identity());
  if (Explosion* e = blast ? blast->Get<Explosion>() : nullptr) e->shooter = shooter;
}

void Rocket::End() {
  ended_ = true;
  Destroy(&object());
}

void Rocket::OnContactBegin(const Collision& collision) {
  // Every contact of the step counts (ground and tank together), until the rocket's object
  // is removed at the end of the frame; the explosion is made once.
  if (!collision.collider || !alive()) return;
  SpawnExplosion();
  if (Health* health = collision.collider->object().Get<Health>()) {
    // Two contacts with one tank cost it the damage once: at 30 it loses 30, not 60.
    if (std::find(damaged_.begin(), damaged_.end(), health) == damaged_.end()) {
      damaged_.push_back(health);
      health->Damage(damage, kHitPopupOffset);
    }
  }
  End();
}

void Rocket::OnOverlapEnd(Collider& other) {
  // A rocket that flew out still explodes, because the next turn waits for that; after a contact,
  // ended_ stops this path.
  if (ended_ || other.object().tag != "Boundary") return;
  SpawnExplosion();
  End();
}

int Rocket::blastDamage() const {
  // Read from the template, so the value is known before a blast exists.
  const Explosion* blast = explosion.get() ? explosion->Get<Explosion>() : nullptr;
  return blast ? blast->damage : 0;
}
