#pragma once
// Launches the current weapon's rocket from the tank's fire point with a given velocity,
// adding the weapon's upgrade bonus to the rocket's direct-hit damage. When the barrel
// reaches into another tank (the tanks touch), the rocket starts where it enters that tank.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "progression/WeaponArming.h"

class TankAim;

class TankWeapons : public WeaponCarrier {
  ENGINE_TYPE(TankWeapons, WeaponCarrier)

 public:
  // The spacing of the points along the barrel looked at for a tank in the way.
  static constexpr float kBarrelStep = 0.05f;
  // How far a point-blank rocket starts clear of its own tank (about a rocket's size).
  static constexpr float kRocketClearance = 0.15f;

  // `weapon` (from WeaponCarrier) is the weapon the next shot uses.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Transform> shootPoint;
  engine::Ref<TankAim> aim;
  engine::Ref<engine::ParticleSystem> shootEffect;

  // Creates the weapon's rocket at the fire point and gives it `velocity`. False (with an
  // error) when there is no weapon or rocket to fire: then no shot was made.
  bool Shoot(engine::Vec2 velocity);

  void OnCreate() override;

 private:
  // Where a rocket fired now starts: the fire point, or the first point of the barrel (from
  // the gun's pivot to the fire point) inside another tank and outside this one.
  engine::Vec3 LaunchPoint(engine::Vec3 firePoint) const;
};
