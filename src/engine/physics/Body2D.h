#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move under gravity,
// forces and contacts. Angles are degrees and angular velocities degrees per second; the
// pose is the object's world position and its rotation about z.
//
// Settings apply at once through the setters. Fields written another way (scene data,
// component copies) take effect at the next physics step.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/SameValue.h"

class b2Body;
class b2World;

namespace engine {

class Collider;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class CollisionDetectionMode { Discrete, Continuous };  // continuous: swept against everything
enum class PushKind { Force, Impulse };

// Bit flags; the names run by value (FreezePosition = both positions, FreezeAll = all three).
enum class BodyConstraints : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
  return BodyConstraints(int(a) | int(b));
}
constexpr bool HasConstraint(BodyConstraints set, BodyConstraints flag) { return (int(set) & int(flag)) == int(flag); }

class Body2D final : public Behaviour {
  ENGINE_TYPE(Body2D, Behaviour)

 public:
  Body2D();
  ~Body2D() override;

  BodyType bodyType() const { return bodyType_; }
  void SetBodyType(BodyType type);
  bool isKinematic() const { return bodyType_ == BodyType::Kinematic; }

  // A body that is not simulated takes no part in contacts, queries or motion.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  // With auto mass the mass comes from the colliders' areas and densities; otherwise it is
  // `SetMass`'s value, spread like the colliders' areas.
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool autoMass);
  float mass() const;
  void SetMass(float mass);
  // Rotational inertia about the centre of mass.
  float inertia() const;

  float gravityFactor() const { return gravityFactor_; }
  void SetGravityFactor(float scale);
  float drag() const { return drag_; }  // linear damping
  void SetDrag(float drag);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float drag);
  BodyConstraints constraints() const { return constraints_; }
  void SetConstraints(BodyConstraints constraints);
  CollisionDetectionMode collisionDetection() const { return collisionDetection_; }
  void SetCollisionDetection(CollisionDetectionMode mode);

  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  float angularVelocity() const;  // degrees per second, counter-clockwise; 0 with frozen rotation
  void SetAngularVelocity(float degreesPerSecond);

  // The body's pose as the simulation has it.
  Vec2 position() const;
  float rotation() const;  // degrees

  // Centre of mass in the body's frame (the object's position and rotation, without scale).
  Vec2 centerOfMass() const;
  // Places the centre of mass by hand until ResetCenterOfMass.
  void SetCenterOfMass(Vec2 local);
  void ResetCenterOfMass();
  Vec2 worldCenterOfMass() const;

  // Force in newtons at the centre of mass (for the next step), or an impulse that changes
  // the velocity at once. Torque in newton metres (radians inside).
  void AddForce(Vec2 force, PushKind mode = PushKind::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPosition, PushKind mode = PushKind::Force);
  void AddTorque(float torque, PushKind mode = PushKind::Force);
  // Moves the body to `position` (or turns it to `degrees`) during the next step, sweeping
  // through what lies between; its velocity is left as it was.
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // The colliders whose shapes this body carries.
  const std::vector<Collider*>& attachedColliders() const { return colliders_; }
  // The Box2D body while the body is in the world, else null.
  b2Body* box2dBody() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // The fields a setter would apply, for noticing writes that bypassed the setters.
  struct Settings {
    BodyType bodyType;
    bool simulated, useAutoMass;
    float mass, gravityFactor, drag, angularDamping;
    BodyConstraints constraints;
    CollisionDetectionMode collisionDetection;
    bool Same(const Settings& o) const {
      return bodyType == o.bodyType && simulated == o.simulated && useAutoMass == o.useAutoMass &&
             SameValue(mass, o.mass) && SameValue(gravityFactor, o.gravityFactor) && SameValue(drag, o.drag) &&
             SameValue(angularDamping, o.angularDamping) && constraints == o.constraints &&
             collisionDetection == o.collisionDetection;
    }
  };
  Settings CurrentSettings() const;

  void CreateBody(b2World& world);
  void ApplySettings();
  // Mass, inertia and centre after the fixtures changed.
  void RefreshMass();
  void Teleport();
  void BeforeStep(float dt);
  void AfterStep();
  // Forgets the Box2D body without touching it (the world is going away).
  void DropWorld();
  // Pose of the object's transform: world position and z rotation in radians.
  void ReadTransformPose(Vec2& position, float& radians) const;

  // Reflected settings and state.
  BodyType bodyType_ = BodyType::Dynamic;
  bool simulated_ = true;
  bool useAutoMass_ = false;
  float mass_ = 1.0f;
  float gravityFactor_ = 1.0f;
  float drag_ = 0.0f;
  float angularDamping_ = 0.05f;
  BodyConstraints constraints_ = BodyConstraints::None;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
  Vec2 velocity_{};
  float angularVelocity_ = 0;  // degrees per second

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider*> colliders_;
  Settings applied_{};
  Vec2 syncedVelocity_{};        // velocity_ as last synchronised with the Box2D body
  float syncedAngularVelocity_ = 0;
  uint64_t syncedStamp_ = 0;     // transform stamp when body and transform last agreed
  Vec2 writtenPosition_{};
  float writtenAngle_ = 0;
  std::optional<Vec2> customCenter_;
  std::optional<Vec2> pendingPosition_;
  std::optional<float> pendingAngle_;  // radians
  Vec2 heldPosition_{};          // position of frozen axes during a step
  Vec2 velocityBeforeMove_{};
  float angularVelocityBeforeMove_ = 0;
  bool moving_ = false, turning_ = false;
};

}  // namespace engine
