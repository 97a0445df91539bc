#include "battle/Explosion.h"

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/ShakerManager.h"
#include "progression/SoundManager.h"
#include "battle/TankController.h"
#include "destruction/Fracta.h"
#include "geometry/Polygon2DList.h"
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
  r.Field("replayed", &Explosion::replayed);
}

Event<const Explosion&, const std::vector<Vec2>&>& Explosion::Blasts() {
  static Event<const Explosion&, const std::vector<Vec2>&> blasts;
  return blasts;
}

void Explosion::OnCreate() {
  if (replayed) {
    // Effects only; the deciding device has dealt with the rest.
    SpawnEffects();
    Destroy(&object());
  } else if (GameManager::instance) {
    GameManager::instance->NextState(kNextTurnDelay);
  }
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
  if (replayed || other.isTrigger || !other.HasOwner() || !processed_.insert(&other).second) return;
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
  SpawnEffects();
  Destroy(&object());
}

void Explosion::SpawnEffects() {
  if (spawnedMisc) return;
  spawnedMisc = true;
  const Vec3 here = transform().position();
  if (misc.get()) Spawn(*misc, here, Quat::Identity());
  if (explosionParticles.get()) Spawn(*explosionParticles, here, Quat::Identity());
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
  if (hole_.empty()) {
    // The outline the object was asked to erase (see Fracta::DestroyByCollider), for the
    // Blasts listeners.
    const PolygonList outlines = Polygon2DList::CreateFromObject(holeCol->object());
    const Polygon2DPtr world = outlines.empty() ? nullptr : outlines.front()->ToWorldSpace(holeCol->transform());
    if (world)
      for (const auto& point : *world->pointsList) hole_.push_back(point->ToVector2());
  }
  // The scorch is a stamp under every hole, this one included.
  if (auto* fracta = dynamic_cast<Fracta*>(destructible.get()); fracta && scorchTexture.get() && scorchSize > 0)
    fracta->AddModifier(scorchTexture, transform().position().xy(), {scorchSize, scorchSize}, 0);
}

void Explosion::OnDestroyed() {
  if (!hole_.empty()) Blasts().Invoke(*this, hole_);
}

void Explosion::CutHole(const std::vector<Vec2>& hole) const {
  if (hole.size() < 3) return;
  auto polygon = Polygon2D::New(std::make_shared<PointList>());
  for (Vec2 p : hole) polygon->AddPoint(p);
  for (Fracta* fracta : Fracta::GetList()) {
    if (!fracta || !fracta->IsLive()) continue;
    fracta->DestroyByPolygon(polygon);
    if (scorchTexture.get() && scorchSize > 0)
      fracta->AddModifier(scorchTexture, transform().position().xy(), {scorchSize, scorchSize}, 0);
  }
}
