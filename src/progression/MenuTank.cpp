/*
 * Lets the player fire the menu tank by tapping it. Creation makes sure the object has a tap
 * component, and enabling and disabling subscribe and unsubscribe Tapped on it.
 */
#include "progression/MenuTank.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/WorldTap.h"
#include "progression/SoundManager.h"

using namespace engine;

ENGINE_REGISTER(MenuTank) {
  r.Field("rocket", &MenuTank::rocket);
  r.Field("shootPoint", &MenuTank::shootPoint);
  r.Field("shootSound", &MenuTank::shootSound);
  r.Field("anim", &MenuTank::anim);
  r.Method("Tapped", &MenuTank::Tapped);
}

void MenuTank::OnCreate() {
  // Replaces whatever the registered anim field held.
  anim = Ref<Animator>(Get<Animator>());
  if (!Get<WorldTap>()) object().Add<WorldTap>();
}

void MenuTank::OnEnable() {
  // Passing `this` as owner is what lets OnDisable remove the handler again.
  if (auto* tap = Get<WorldTap>()) tap->tapped.Add([this] { Tapped(); }, this);
}

void MenuTank::OnDisable() {
  if (auto* tap = Get<WorldTap>()) tap->tapped.RemoveOwner(this);
}

void MenuTank::Tapped() {
  if (anim) anim->SetTrigger("Shoot");
  // A missing rocket or shoot point skips just the spawn; the sound below still plays.
  if (!rocket.get() || !shootPoint.get()) {
    Log::Warning("MenuTank \"{}\": no rocket or shoot point set", object().name);
  } else {
    // The position comes from the shoot point, but the rotation is the rocket's own.
    Spawn(*rocket, shootPoint->position(), rocket->transform().rotation());
  }
  if (shootSound && SoundManager::instance && SoundManager::instance->audioSource)
    SoundManager::instance->audioSource->PlayOneShot(shootSound);
}
