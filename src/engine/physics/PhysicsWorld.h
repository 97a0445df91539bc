#pragma once
// The 2D physics module: owns the Box2D world, steps it at the fixed step, keeps bodies and
// transforms in step both ways, and delivers contact and trigger notices after each step.
//
//   engine.AddModule(std::make_unique<PhysicsWorld>());
//
// Each fixed step:
//   1. colliders whose body went away are put back (on a parent's body, or on their own
//      static body; this also happens before queries and at the end of each frame);
//   2. field changes made without the setters are applied; bodies whose transform was
//      moved by code since the last step are teleported to it; colliders follow their
//      transforms (body-less ones move, changed scales rebuild the shapes);
//   3. Box2D steps;
//   4. dynamic and kinematic bodies write their pose back to their transforms;
//   5. triggers without a dynamic body are tested against the static colliders around them;
//   6. the notices of the step are delivered.
// Loading another scene clears every body, collider and contact; gravity and the layer
// collision table are settings and stay.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/ContactNotice.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerContactFilter.h"
#include "engine/physics/TriggerOverlapScanner.h"

class b2World;
class b2Body;

namespace engine {

class Body2D;
class Collider;

class PhysicsWorld final : public EngineModule {
 public:
  static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The installed module, or null.
  static PhysicsWorld* Current();
  // The same, logging a warning (once per run) when there is none.
  static PhysicsWorld* CurrentOrWarn();

  Vec2 gravity() const { return gravity_; }
  void SetGravity(Vec2 gravity);

  // Whether colliders on layers a and b collide (and trigger each other); all do at first.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const { return layers_.Collides(a, b); }
  const LayerCollisionMatrix& layerCollisions() const { return layers_; }

  int velocityIterations = 8;
  int positionIterations = 3;

  // One fixed step of `dt` seconds (what the frame loop's physics stage runs).
  void Step(float dt);
  // Forgets every body, collider and contact (scene unload).
  void Clear();
  // Puts colliders whose body went away back into the world; steps and queries do it first.
  void FlushPendingAttachments();

  b2World& box2d() { return *world_; }
  const b2World& box2d() const { return *world_; }
  const std::vector<Body2D*>& bodies() const { return bodies_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  bool AreTouching(Collider& a, Collider& b) const { return tracker_.AreTouching(a, b); }

  void OnSceneUnloading(Scene&) override { Clear(); }
  void OnPhysicsStep(float dt) override { Step(dt); }
  // After the frame's deferred destruction: colliders whose body went are put back.
  void OnFrameEnd() override { FlushPendingAttachments(); }

 private:
  friend class Body2D;
  friend class Collider;

  void CreateBox2DWorld();
  void AddBody(Body2D& body);
  void RemoveBody(Body2D& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  // Builds a collider without fixtures on its nearest body, or on a static body of its own.
  void Attach(Collider& collider);
  // The nearest body in the world on the collider's object or above it.
  Body2D* FindBodyFor(const Collider& collider) const;
  void RefilterAll();
  // Pairs up the broad-phase proxies created or moved since the last step, as the step would.
  void FindNewContacts();
  void MoveToBody(Collider& collider, Body2D& body);
  ContactTracker& tracker() { return tracker_; }

  Vec2 gravity_ = kDefaultGravity;
  LayerCollisionMatrix layers_;
  LayerContactFilter filter_{layers_};
  std::vector<ContactNotice> notices_;
  ContactTracker tracker_{notices_};
  TriggerOverlapScanner scanner_{notices_};
  std::unique_ptr<b2World> world_;
  std::vector<Body2D*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> pendingAttachments_;
};

}  // namespace engine
