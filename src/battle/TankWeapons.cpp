/*
 * Fires one rocket per Shoot call: it checks the weapon, spawns its rocket, adds the star bonus to
 * the new copy, sets the velocity, then plays the flash and the animation. OnCreate collects the
 * aim and, from a TankParts on the same object, the fire point and the flash.
 */
#include "battle/TankWeapons.h"

#include "battle/Rocket.h"
#include "battle/TankAim.h"
#include "battle/TankParts.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Body2D.h"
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

void TankWeapons::Shoot(Vec2 velocity) {
  if (!weapon || !weapon->rocket.get()) {
    Log::Error("TankWeapons: \"{}\" has no weapon with a rocket to fire", object().name);
    return;
  }
  if (!shootPoint)
    Log::Warning("TankWeapons: \"{}\" has no fire point; the rocket leaves from its origin", object().name);
  const Vec3 from = shootPoint ? shootPoint->position() : transform().position();
  SceneObject* shot = Spawn(*weapon->rocket, from, Quat::Identity());
  if (!shot) return;

  // The upgrade stars raise the direct-hit damage only; the explosion keeps its own.
  const int stars = Store::Current().GetInt(SavedProgress::StarsKey(weapon->name), SavedProgress::kStarsDefault);
  Rocket* rocket = shot->Get<Rocket>();
  // The bonus goes to the spawned rocket and not to the template, so it does not build up from
  // shot to shot. Three stars with a multiplier of 5 add 15.
  if (rocket) rocket->damage += stars * weapon->damageMultuplier;
  else Log::Error("TankWeapons: the rocket of \"{}\" has no Rocket component", weapon->name);

  // The body named by the Rocket component comes first; without one, the spawned object's own
  // Body2D is used.
  Body2D* body = rocket && rocket->rb ? rocket->rb.get() : shot->Get<Body2D>();
  if (body) body->SetVelocity(velocity);
  else Log::Error("TankWeapons: the rocket of \"{}\" has no physics body; it does not fly", weapon->name);

  if (shootEffect) shootEffect->Play();
  if (anim) anim->SetTrigger("Shoot");
}
