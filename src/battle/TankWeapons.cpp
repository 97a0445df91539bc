#include "battle/TankWeapons.h"

#include <algorithm>
#include <cmath>

#include "battle/Rocket.h"
#include "battle/TankAim.h"
#include "battle/TankParts.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"

using namespace engine;

ENGINE_REGISTER(TankWeapons) {
  r.Field("anim", &TankWeapons::anim);
  r.Field("shootPoint", &TankWeapons::shootPoint);
  r.Field("aim", &TankWeapons::aim);
  r.Field("shootEffect", &TankWeapons::shootEffect);
}

void TankWeapons::OnCreate() {
  aim = Ref<TankAim>(Get<TankAim>());
  // With a TankParts present, its references replace what these two fields held, even when they
  // are empty there.
  if (const TankParts* parts = Get<TankParts>()) {
    shootPoint = parts->firePoint;
    shootEffect = parts->shootEffect;
  }
}

Vec3 TankWeapons::LaunchPoint(Vec3 firePoint) const {
  // With the tanks touching, the barrel can reach into or past the other tank: a rocket made
  // at the muzzle would start inside or behind it and fly off. It starts at the first point
  // along the barrel, from the gun's pivot out, that lies in the other tank and clear of its
  // own, so the shot hits what it points at.
  const TankParts* parts = Get<TankParts>();
  if (!parts || !parts->gun) return firePoint;
  const auto tankOf = [](const Collider* c) -> const SceneObject* {
    const Transform* t = c && !c->isTrigger ? &c->transform() : nullptr;
    while (t && !t->object().Get<TankWeapons>()) t = t->parent();
    return t ? &t->object() : nullptr;
  };
  const Vec2 base = parts->gun->position().xy();
  const Vec2 along = firePoint.xy() - base;
  const int steps = std::max(1, static_cast<int>(std::ceil(along.Length() / kBarrelStep)));
  for (int i = 0; i <= steps; ++i) {
    const Vec2 at = base + along * (static_cast<float>(i) / static_cast<float>(steps));
    bool inOther = false, inOwn = false;
    for (const Collider* c : Physics::OverlapPointAll(at, Rocket::kProbeMask))
      if (const SceneObject* tank = tankOf(c); tank && tank != &object()) inOther = true;
    // The rocket's body must not touch its own tank there, or that tank takes the hit.
    for (const Collider* c : Physics::OverlapCircleAll(at, kRocketClearance, Rocket::kProbeMask))
      if (tankOf(c) == &object()) inOwn = true;
    if (inOther && !inOwn) return {at.x, at.y, firePoint.z};
  }
  return firePoint;
}

bool TankWeapons::Shoot(Vec2 velocity) {
  if (!weapon || !weapon->rocket.get()) {
    Log::Error("TankWeapons: \"{}\" has no weapon with a rocket to fire", object().name);
    return false;
  }
  if (!shootPoint)
    Log::Warning("TankWeapons: \"{}\" has no fire point; the rocket leaves from its origin", object().name);
  const Vec3 from = LaunchPoint(shootPoint ? shootPoint->position() : transform().position());
  SceneObject* shot = Spawn(*weapon->rocket, from, Quat::Identity());
  if (!shot) return false;

  // The upgrade stars raise the direct-hit damage only; the explosion keeps its own.
  const int stars = Store::Current().GetInt(SavedProgress::StarsKey(weapon->name), SavedProgress::kStarsDefault);
  Rocket* rocket = shot->Get<Rocket>();
  if (rocket) {
    rocket->damage += stars * weapon->damageMultuplier;
    rocket->shooter = Ref<SceneObject>(&object());
  }
  else Log::Error("TankWeapons: the rocket of \"{}\" has no Rocket component", weapon->name);

  Body2D* body = rocket && rocket->rb ? rocket->rb.get() : shot->Get<Body2D>();
  if (body) body->SetVelocity(velocity);
  else Log::Error("TankWeapons: the rocket of \"{}\" has no physics body; it does not fly", weapon->name);

  if (shootEffect) shootEffect->Play();
  if (anim) anim->SetTrigger("Shoot");
  return true;
}
