#pragma once
// Base of the 2D colliders: a shape on the object's body (its own Body2D, or the nearest one
// above it); without any, the collider is static and follows its transform. Enabling builds
// the fixtures at once, disabling or destroying removes them at once.
//
// Shapes are given in the object's local units, moved by `offset` and scaled by the
// transform's scale. Fields changed in code take effect at the next physics step, or at once
// with Rebuild().
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Affine2D.h"
#include "engine/physics/SameValue.h"

class b2Body;
class b2Fixture;

namespace engine {

class Body2D;
class FixtureBuilder;
class PhysicsWorld;

class Collider : public Behaviour {
  ENGINE_TYPE(Collider, Behaviour)

 public:
  ~Collider() override;

  // Triggers take part in no collision response; they report overlaps instead.
  bool isTrigger = false;
  Vec2 offset{};
  float density = 1.0f;  // mass per square unit, for bodies with auto mass
  float friction = 0.4f;
  float bounciness = 0.0f;

  // The body carrying this collider's shapes; null for a static collider without one.
  Body2D* attachedBody() const { return attachedBody_; }
  // The Box2D fixtures this collider made (none while disabled or outside a world).
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  // World-space box around the shapes (a point at the object when there are none).
  Bounds bounds() const;
  // Whether the world point lies inside the shape.
  virtual bool OverlapPoint(Vec2 worldPoint) const;
  // Whether the shape is made of outline loops whose inside counts as solid (static polygon
  // colliders); overlap queries then also test containment.
  bool hasSolidLoops() const { return solidLoops_; }
  // Removes and re-creates the fixtures now.
  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Adds the shapes; `builder` knows the body and the map into its frame.
  virtual void BuildShapes(FixtureBuilder& builder) = 0;
  // Whether the kind's own shape fields differ from those of the last build, and the
  // remembering of them at each build.
  virtual bool ShapeFieldsChanged() const = 0;
  virtual void RememberShapeFields() = 0;
  // Shapes that depend on whether the body has mass rebuild when its type changes.
  virtual bool DependsOnBodyType() const { return false; }
  void SetSolidLoops(bool solid) { solidLoops_ = solid; }
  // A short name for warnings: the object's name and the collider kind.
  std::string Describe() const;

 private:
  friend class PhysicsWorld;
  friend class Body2D;

  struct CommonFields {
    bool isTrigger;
    Vec2 offset;
    float density, friction, bounciness;
    bool Same(const CommonFields& o) const {
      return isTrigger == o.isTrigger && SameValue(offset, o.offset) && SameValue(density, o.density) &&
             SameValue(friction, o.friction) && SameValue(bounciness, o.bounciness);
    }
  };
  CommonFields CurrentCommonFields() const { return {isTrigger, offset, density, friction, bounciness}; }

  b2Body* targetBody() const;
  // Where the shapes go: the map from the collider's units (offset included) into the
  // body's frame, and for a body-less collider the pose of its own static body.
  Affine2D ComputeToBody(Vec2* ownPosition, float* ownAngle) const;
  // Fixtures from the current fields; shapes the same as one in `reusable` keep that fixture
  // (moved out of it).
  void BuildFixtures(std::vector<b2Fixture*>* reusable = nullptr);
  // Removes the fixtures; `replacing` keeps contact pairs waiting for the new fixtures.
  void DestroyFixtures(bool replacing);
  void WakeTouchingBodies();
  void UpdateFilters();
  void BeforeStep();
  void DropWorld();

  PhysicsWorld* world_ = nullptr;
  Body2D* attachedBody_ = nullptr;
  b2Body* ownBody_ = nullptr;  // static body of a collider without a Body2D
  std::vector<b2Fixture*> fixtures_;
  bool solidLoops_ = false;
  // What the current fixtures were built from.
  Affine2D builtToBody_;
  CommonFields builtCommon_{};
  int builtLayer_ = 0;
  uint64_t syncedStamp_ = 0;
};

}  // namespace engine
