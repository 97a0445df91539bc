#pragma once
// A rocket in flight: a physics body under gravity whose nose follows its velocity, and
// which ends in exactly one explosion when it hits something solid or leaves the
// battlefield (a trigger area tagged "Boundary"). A direct hit also damages what it hit.
// A self-aiming rocket turns its picture toward an enemy tank seen below it; its flight
// stays ballistic.
#include <cstdint>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "progression/WeaponArming.h"

class Rocket : public engine::Behaviour, public DirectHitDamage {
  ENGINE_TYPE(Rocket, engine::Behaviour)

 public:
  enum class RocketType : int32_t {
    Simple = 0,
    SelfAiming = 1,       // looks down for an enemy tank and points at it
    Spreading = 2,        // flies like Simple
    ActionInitiator = 3,  // flies like Simple
  };

  static constexpr float kProbeLength = 200;
  static constexpr int kProbeMask = 1 << 9;  // the tanks' physics layer
  static constexpr engine::Vec3 kHitPopupOffset{-0.3f, 0, 0};

  RocketType rocketType = RocketType::Simple;
  engine::Ref<engine::SceneObject> explosion;
  // Direct-hit damage; raised by the weapon's upgrade stars at launch.
  int damage = 10;
  engine::Ref<engine::SoundClip> sound;
  bool spawnExplosion = false;
  engine::Ref<engine::Body2D> rb;
  // The enemy tank once a self-aiming rocket has seen it.
  engine::Ref<engine::Transform> enemy;
  // The tank that fired it (set at launch), handed on to its explosion.
  engine::Ref<engine::SceneObject> shooter;

  int directHitDamage() const override { return damage; }
  int blastDamage() const override;

  void OnCreate() override;
  void OnFrame() override;
  void OnContactBegin(const engine::Collision& collision) override;
  void OnOverlapEnd(engine::Collider& other) override;

 private:
  void SelfAim();
  // Creates the explosion here, once.
  void SpawnExplosion();
  // The rocket's flight is over: its object goes at the end of the frame.
  void End();
  bool ended_ = false;
  // What this rocket's contacts have damaged: every contact reported before the rocket is
  // removed at the end of its frame counts, each hit object once.
  std::vector<const engine::Object*> damaged_;
};
