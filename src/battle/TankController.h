#pragma once
// Drives a tank: turns a speed input of -1..1 into a smoothed velocity of its body, keeps
// it inside the battlefield strip, spends fuel by distance travelled (every displacement
// counts) and reports when the fuel has run out, glues the tank to the ground under it
// with two downward probes (helped by probes under the hull's ends, so it rests on the rims
// of a crater narrower than itself), never leaves its hull overlapping the ground (it climbs
// what its hull can climb and otherwise stays put), never into another tank (it moves
// aside), falls where the ground is gone under it (out of the battlefield it is knocked out),
// and plays out the short hop and slide of an explosion's push.
// It never looks at whose turn it is: the controlling side sets the input and refills.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Body2D.h"

class TankController : public engine::Behaviour {
  ENGINE_TYPE(TankController, engine::Behaviour)

 public:
  struct Stats {
    ENGINE_STRUCT(Stats)
    float maxSpeed = 2;   // world units per second at full input
    float length = 0.2f;  // half the distance between the two ground probes
    float height = 0.1f;  // how high the origin rides above the ground contact; raised by hops
  };

  using OutOfGasAction = std::function<void()>;

  static constexpr float kProbeLength = 50;
  // How far a probe that starts inside ground is raised, at most kProbeRaiseSteps times.
  static constexpr float kProbeRaiseStep = 0.25f;
  static constexpr int kProbeRaiseSteps = 40;
  static constexpr float kRotationFollow = 0.1f;  // gap to the ground's slope closed per frame
  static constexpr float kVelocityFollow = 0.05f; // gap to the wanted velocity closed per step
  static constexpr float kBoundNudge = 0.1f;      // inward speed of a tank at a bound
  static constexpr float kHopRate = 6;            // jumpTime units per second (a hop is 2)
  static constexpr float kSlideFactor = 10;
  // An end probe carries the hull once its contact stands this far above the middle ones.
  static constexpr float kEndProbeMargin = 1e-3f;
  // Touching is not overlapping: the hull is tested this much smaller on every side (more
  // than the physics shapes' own skin, which counts near shapes as overlapping).
  static constexpr float kHullSkin = 0.025f;
  // How far a hull caught in ground may be lifted out of it in one placement (in steps).
  static constexpr float kHullLiftStep = 0.05f;
  static constexpr int kHullLiftSteps = 20;
  static constexpr int kHullLiftRefinements = 8;
  // A tank left alone (no input, no push, no coasting) settles once the glue's last move was
  // tiny, or once it has been left alone this many frames and the glue has stopped closing in
  // (a move not clearly smaller than the one before). From then on the probes only move it when the
  // ground under it changes.
  static constexpr int kSettleFrames = 20;
  static constexpr float kSettledMove = 1e-4f;  // world units (a degree counts as 0.01)
  static constexpr float kClosingInRatio = 0.95f;
  // How far a settled tank's probe contacts may move before it follows the ground again.
  static constexpr float kSettledSlack = 0.02f;
  // A resting slope found by the hull's end probes holds while the middle contacts stay
  // within this distance of where they were when it was found.
  static constexpr float kRestingSlack = 0.1f;
  // A drop deeper than this (world units) in one frame is fallen under gravity, not jumped.
  static constexpr float kFallDrop = 0.25f;
  static constexpr float kMaxFallSpeed = 40;  // world units per second
  // Steps in which a tank turned or moved into another by the glue looks for room beside it.
  static constexpr float kStepAsideStep = 0.05f;
  static constexpr int kStepAsideAttempts = 3;
  // The area, tagged so, that a tank falling out of is knocked out.
  static constexpr const char* kBoundaryTag = "Boundary";

  // Raised once each time the fuel runs out.
  engine::Event<> OnOutOfGas;
  Stats myStats;
  // Physics layers the ground probes hit.
  int grounLayer = 1 << 8;
  float maxGas = 10;
  float gas = 10;
  bool canMove = true;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::AudioSource> engineSound;
  float h = 0;
  float speed = 0;
  float startHeight = 0;
  engine::Vec2 velocity;
  engine::Vec2 lastPos;
  engine::Ref<engine::Body2D> rb;
  engine::Vec2 startForce;
  engine::Vec2 currentExpForce;
  bool isJumping = false;
  float jumpTime = 0;
  // The last physics step held the tank back because another tank stood in its way.
  bool blockedByTank = false;
  // How fast the tank is falling (world units per second); 0 while the ground carries it.
  float fallSpeed = 0;

  void SpeedInput(float value);
  // Full tank; fuel is accounted from the current position on.
  void ResetFuel();
  // Starts (or restarts) a hop with this push.
  void SetExplosionForce(engine::Vec2 force);
  void ApplyExplosionForce();
  void PositionOnTerrain2();
  // Whether the hull box, with the tank's origin at `position` turned by `degrees`, overlaps
  // "Ground"-tagged colliders on the ground layers.
  bool HullInGround(engine::Vec2 position, float degrees) const;

  void OnCreate() override;
  void OnFrame() override;
  void OnFixedStep() override;
 private:
  // Whether nothing but the ground glue moves the tank now.
  bool LeftAlone() const;
  // A settled tank keeps its pose while the ground under it stays where it was. On some
  // ground the glue never comes to rest by itself: in a hollow the middle probes' slope turns
  // the hull into the ground and its end probes turn it back, frame after frame, and every
  // rock cost fuel while the player only aimed.
  struct Settling {
    int quietFrames = 0;
    bool settled = false;
    engine::Vec2 leftContact, rightContact;
    // The pose at the last frame and the move since the one before.
    engine::Vec2 lastPosition;
    float lastDegrees = 0;
    float lastMove = -1;
  };
  Settling settling_;
  // The slope the hull came to rest on when the middle probes' mean normal would turn it into
  // the ground (its end probes carried it), and the contacts it was found at. While they stay
  // near, the tank keeps turning toward that slope instead of back toward the mean normal,
  // which would only catch the hull again.
  struct RestingSlope {
    bool found = false;
    engine::Vec2 normal;
    engine::Vec2 leftContact, rightContact;
  };
  RestingSlope resting_;
  // The lowest lift along `up` that frees the hull, or an infinite point when none within
  // reach does.
  engine::Vec2 LiftHullClear(engine::Vec2 placed, engine::Vec2 up, float degrees) const;
  // The least move sideways, away from `other`, that parts the hull at `placed` from its hull
  // (and out of any ground there), or an infinite point when there is no room.
  engine::Vec2 StepAside(const engine::SceneObject& other, engine::Vec2 placed, float degrees) const;
  // Where the tank goes this frame on its way from `from` to the glue's `placed`: there at
  // once, or under gravity while the drop is deep.
  engine::Vec2 FallToward(engine::Vec2 from, engine::Vec2 placed);
  // With nothing under either probe the tank falls; out of the battlefield it is knocked out.
  void FallFreely();
  bool OutOfBattlefield() const;
  bool knockedOut_ = false;
  bool placed_ = false;  // the glue has set the tank onto the ground once
};
