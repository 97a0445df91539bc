#pragma once
// Launches the current weapon's rocket from the tank's fire point with a given velocity,
// adding the weapon's upgrade bonus to the rocket's direct-hit damage.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "progression/WeaponArming.h"

class TankAim;

class TankWeapons : public WeaponCarrier {
  ENGINE_TYPE(TankWeapons, WeaponCarrier)

 public:
  // `weapon` (from WeaponCarrier) is the weapon the next shot uses.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Transform> shootPoint;
  engine::Ref<TankAim> aim;
  engine::Ref<engine::ParticleSystem> shootEffect;

  // Creates the weapon's rocket at the fire point and gives it `velocity`.
  void Shoot(engine::Vec2 velocity);

  void OnCreate() override;
};
