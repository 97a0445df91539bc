#pragma once
// An explosion. As soon as it exists it schedules the next turn, sends the camera back
// to both tanks, shakes it and plays its sound. Then every solid collider that enters its
// trigger area is damaged with a linear fall-off over `radius` (when it has Health),
// pushed (when it is a tank) and holed by the capsule `holeCol` (when its object is
// destructible, which also gets the scorch stamp around the crater), and the explosion
// removes itself at the end of that frame; then it tells the Blasts listeners where it was
// and the hole it cut (an online duel sends both to the other device).
// A replayed explosion shows a turn that another device decided: it plays its effects
// (sound, shake, camera, particles) but deals no damage, pushes nothing, cuts nothing and
// schedules no turn; the online link applies what the deciding device reported.
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Texture.h"

class Explosion : public engine::Behaviour {
  ENGINE_TYPE(Explosion, engine::Behaviour)

 public:
  static constexpr float kNextTurnDelay = 3;
  static constexpr float kZoomOutDelay = 2;
  static constexpr engine::Vec3 kPopupOffset{0.3f, 0, 0};
  static constexpr float kPushX = 0.01f;  // push per point of damage
  static constexpr float kPushY = 0.02f;

  // Damage at the centre; also scales the push.
  int damage = 20;
  // Distance at which the damage has fallen to zero.
  float radius = 3;
  // The shape of the hole cut into destructible objects.
  engine::Ref<engine::CapsuleCollider> holeCol;
  engine::Ref<engine::SceneObject> explosionParticles;
  engine::Ref<engine::SceneObject> misc;
  engine::Ref<engine::SoundClip> sound;
  bool spawnedMisc = false;
  // The tank whose rocket made it: a blast that reaches its own tank without hurting it
  // shows no "MISS" there (the number belongs to the tank the shot was meant for).
  engine::Ref<engine::SceneObject> shooter;
  // Stamped around the crater on a destructible object, `scorchSize` units from its centre
  // to its sides; none: no stamp.
  engine::Ref<engine::Texture> scorchTexture;
  float scorchSize = 1.5f;
  bool replayed = false;

  // Raised as an explosion that holed something is removed: its position and its hole's
  // outline in world space (what every destructible object it reached was asked to erase).
  static engine::Event<const Explosion&, const std::vector<engine::Vec2>&>& Blasts();
  // Cuts `hole` (world space) into every destructible object it touches, through the same
  // erase request, with the scorch stamp this explosion leaves around its crater.
  void CutHole(const std::vector<engine::Vec2>& hole) const;

  // Damage at distance `distance` from the centre: falls linearly to 0 at `radius`.
  int DamageAt(float distance) const;

  void OnCreate() override;
  void OnOverlapBegin(engine::Collider& other) override;
  void OnDestroyed() override;

 private:
  void Hole(engine::SceneObject& target);
  // The debris and particles, once.
  void SpawnEffects();
  std::unordered_set<const engine::Collider*> processed_;
  std::vector<engine::Vec2> hole_;  // what the holed objects were asked to erase (world space)
};
