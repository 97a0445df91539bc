/*
 * Applies hits to a tank's hit points and passes them on in a fixed order: damage popup, hit
 * animation, OnDamaged, then at zero the death effect and OnDeath.
 */
#include "battle/Health.h"

#include "battle/TankParts.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"

using namespace engine;

ENGINE_REGISTER(Health) {
  r.Field("maxHealth", &Health::maxHealth);
  r.Field("deathEffect", &Health::deathEffect);
  r.Field("anim", &Health::anim);
  r.Field("health", &Health::health);
}

void Health::OnCreate() {
  if (auto* parts = Get<TankParts>(); parts && parts->info) maxHealth = parts->info->hp;
  health = maxHealth;
}

void Health::Damage(int amount, Vec3 popupOffset, bool showNumber) {
  health -= amount;
  Vec3 position = transform().position();
  // The number shown is the amount asked for, not what the hit points could absorb.
  if (UIManager::instance && showNumber) UIManager::instance->DamagePopup(amount, position + popupOffset);
  if (anim) anim->SetTrigger("Damage");
  if (!OnDamaged.empty()) OnDamaged.Invoke();
  if (health > 0) return;
  // OnDeath's listeners read 0: 30 points hit for 50 give -20, which OnDamaged's listeners still
  // see.
  health = 0;
  if (deathEffect.get()) Spawn(*deathEffect, position, Quat::Identity());
  if (!OnDeath.empty()) OnDeath.Invoke();
}
