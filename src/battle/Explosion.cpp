#include "battle/Explosion.h"

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/ShakerManager.h"
#include "progression/SoundManager.h"
#include "battle/TankController.h"
#include "destruction/Fracta.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// The request that destructible objects answer: erase the area of a collider's shape.
constexpr const char* kHoleRequest = "DestroyByCollider";
}  // namespace

ENGINE_REGISTER(Explosion) {
  r.Field("damage", &Explosion::damage);
  r.Field("radius", &Explosion::radius);
  r.Field("holeCol", &Explosion::holeCol);
  r.Field("explosionParticles", &Explosion::explosionParticles);
  r.Field("misc", &Explosion::misc);
  r.Field("sound", &Explosion::sound);
  r.Field("spawnedMisc", &Explosion::spawnedMisc);
  r.Field("scorchTexture", &Explosion::scorchTexture);
  r.Field("scorchSize", &Explosion::scorchSize);
}

void Explosion::OnCreate() {
  if (GameManager::instance) GameManager::instance->NextState(kNextTurnDelay);
  if (CameraController::instance) CameraController::instance->ZoomOut(kZoomOutDelay);
  if (ShakerManager::instance) ShakerManager::instance->Shake();
  if (sound && SoundManager::instance && SoundManager::instance->audioSource)
    SoundManager::instance->audioSource->PlayOneShot(sound);
}

int Explosion::DamageAt(float distance) const {
  if (!(radius > 0)) return 0;
  const float reach = (radius - std::min(distance, radius)) / radius;
  return static_cast<int>(reach * static_cast<float>(damage));
}

void Explosion::OnOverlapBegin(Collider& other) {
  // Other trigger areas (the battlefield's boundary, another explosion) are not hit; each
  // collider counts once even when it overlaps several of this object's triggers.
  if (other.isTrigger || !other.HasOwner() || !processed_.insert(&other).second) return;
  SceneObject& target = other.object();
  const Vec3 here = transform().position();
  const Vec3 there = target.transform().position();

  if (Health* health = target.Get<Health>()) {
    const int amount = DamageAt(Vec2::Distance(here.xy(), there.xy()));
    health->Damage(amount, kPopupOffset, amount > 0 || &target != shooter.get());
  }

  if (TankController* tank = target.Get<TankController>()) {
    // Away from the explosion horizontally (+x when level with it), always upward.
    Vec2 force{kPushX * static_cast<float>(damage), kPushY * static_cast<float>(damage)};
    if (here.x > there.x) force.x = -force.x;
    tank->SetExplosionForce(force);
  }

  Hole(target);

  if (!spawnedMisc) {
    spawnedMisc = true;
    if (misc.get()) Spawn(*misc, here, Quat::Identity());
    if (explosionParticles.get()) Spawn(*explosionParticles, here, Quat::Identity());
  }
  Destroy(&object());
}

void Explosion::Hole(SceneObject& target) {
  // The first component answering the request is the object's destructible part. It is held
  // here: answering may rebuild the object's colliders and components.
  std::shared_ptr<Component> destructible;
  for (const auto& component : target.components())
    if (HasMethod(*component, kHoleRequest)) {
      destructible = component;
      break;
    }
  if (!destructible || !destructible->IsLive()) return;
  if (!holeCol.get()) {
    Log::Warning("Explosion: \"{}\" has no hole collider; \"{}\" is not holed", object().name, target.name);
    return;
  }
  InvokeByName(*destructible, kHoleRequest, Ref<Object>(holeCol));
  // The scorch is a stamp under every hole, this one included.
  if (auto* fracta = dynamic_cast<Fracta*>(destructible.get()); fracta && scorchTexture.get() && scorchSize > 0)
    fracta->AddModifier(scorchTexture, transform().position().xy(), {scorchSize, scorchSize}, 0);
}
