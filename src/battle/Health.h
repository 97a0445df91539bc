#pragma once
// A tank's hit points. Damage subtracts, shows a damage number, plays the hit animation
// and tells the listeners: OnDamaged after every hit, OnDeath whenever a hit leaves the
// hit points at or below zero (there is no dead flag: a hit on a dead tank reports its
// death again).
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

class Health : public engine::Behaviour {
  ENGINE_TYPE(Health, engine::Behaviour)

 public:
  using DeathAction = std::function<void()>;
  using DamageAction = std::function<void()>;

  engine::Event<> OnDeath;
  engine::Event<> OnDamaged;
  // Replaced on creation by the tank record's hp when the tank has one.
  int maxHealth = 100;
  // Created where the tank dies.
  engine::Ref<engine::SceneObject> deathEffect;
  // Receives the trigger "Damage".
  engine::Ref<engine::Animator> anim;
  int health = 0;

  // Applies a hit; the damage number appears at the tank's position + popupOffset.
  void Damage(int amount, engine::Vec3 popupOffset, bool showNumber = true);

  void OnCreate() override;
};
