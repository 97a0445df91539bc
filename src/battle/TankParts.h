#pragma once
// Names a tank's parts for the other components: its catalogue record, where rockets
// leave, the muzzle flash, the gun (mirrored by its own local position, it is not a child
// of the hull), the hull (mirrored by its x scale), the weapon component and the crew seat.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "progression/TankInfo.h"

class TankWeapons;

class TankParts : public engine::Behaviour {
  ENGINE_TYPE(TankParts, engine::Behaviour)

 public:
  // Its hp and fuel are read when the tank is created.
  engine::Ref<TankInfo> info;
  engine::Ref<engine::Transform> firePoint;
  engine::Ref<engine::ParticleSystem> shootEffect;
  engine::Ref<engine::Transform> gun;
  engine::Ref<engine::Transform> body;
  engine::Ref<TankWeapons> tankWeapons;
  engine::Ref<engine::SpriteRenderer> catPlace;
};
