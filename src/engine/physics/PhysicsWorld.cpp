#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact_manager.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {
PhysicsWorld* g_current = nullptr;
}

PhysicsWorld::PhysicsWorld() {
  if (g_current) Log::Error("Physics: a second PhysicsWorld was created; the newest one is current");
  g_current = this;
  CreateBox2DWorld();
}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_) c->DropWorld();
  for (Body2D* b : bodies_) b->DropWorld();
  if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

PhysicsWorld* PhysicsWorld::CurrentOrWarn() {
  static bool warned = false;
  if (!g_current && !warned) {
    warned = true;
    Log::Warning("Physics: no PhysicsWorld module is installed; bodies and colliders take no part in physics");
  }
  return g_current;
}

void PhysicsWorld::CreateBox2DWorld() {
  world_ = std::make_unique<b2World>(ToB2(gravity_));
  world_->SetContactListener(&tracker_);
  world_->SetContactFilter(&filter_);
  world_->SetAllowSleeping(true);
  world_->SetContinuousPhysics(true);
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
  if (!IsFinite(gravity)) {
    Log::Error("Physics: gravity ({}, {}) is not finite; it stays ({}, {})", gravity.x, gravity.y, gravity_.x,
               gravity_.y);
    return;
  }
  gravity_ = gravity;
  world_->SetGravity(ToB2(gravity));
  // Sleeping bodies would not feel the change.
  for (Body2D* b : bodies_)
    if (b->box2dBody()) b->box2dBody()->SetAwake(true);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  layers_.Set(a, b, collide);
  RefilterAll();
}

void PhysicsWorld::FindNewContacts() {
  // Box2D keeps created and moved proxies in a buffer until the next step pairs them up, and
  // every proxy destroyed meanwhile scans that buffer: a large outline rebuilt twice between
  // steps would cost its corner count squared. Pairing now empties the buffer; the step has
  // that much less to do.
  if (world_->IsLocked()) return;
  const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

void PhysicsWorld::RefilterAll() {
  for (Collider* c : colliders_) c->UpdateFilters();
}

void PhysicsWorld::Step(float dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  FlushPendingAttachments();
  for (Collider* c : colliders_) c->BeforeStep();
  for (Body2D* b : bodies_) b->BeforeStep(dt);
  world_->Step(dt, velocityIterations, positionIterations);
  tracker_.SettleReplaced();
  for (Body2D* b : bodies_) b->AfterStep();
  scanner_.Scan(colliders_, *world_, layers_);
  // Handlers may change the world; what they cause is delivered after the next step.
  std::vector<ContactNotice> batch;
  batch.swap(notices_);
  DeliverNotices(batch);
}

void PhysicsWorld::Clear() {
  for (Collider* c : colliders_) c->DropWorld();
  for (Body2D* b : bodies_) b->DropWorld();
  colliders_.clear();
  bodies_.clear();
  pendingAttachments_.clear();
  notices_.clear();
  tracker_.Clear();
  scanner_.Clear();
  CreateBox2DWorld();  // the old world goes with everything in it, without callbacks
}

Body2D* PhysicsWorld::FindBodyFor(const Collider& collider) const {
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    for (const auto& component : t->object().components())
      if (auto* body = dynamic_cast<Body2D*>(component.get()); body && body->world_ == this && body->body_)
        return body;
  return nullptr;
}

void PhysicsWorld::AddBody(Body2D& body) {
  body.world_ = this;
  bodies_.push_back(&body);
  body.CreateBody(*world_);
  // Colliders on this object and below it that now belong to this body move onto it.
  for (Collider* c : body.object().GetAllInChildren<Collider>())
    if (c->world_ == this && c->attachedBody_ != &body && FindBodyFor(*c) == &body) MoveToBody(*c, body);
}

void PhysicsWorld::MoveToBody(Collider& c, Body2D& body) {
  c.DestroyFixtures(true);
  if (c.attachedBody_) std::erase(c.attachedBody_->colliders_, &c);
  if (c.ownBody_) {
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  std::erase(pendingAttachments_, &c);
  c.attachedBody_ = &body;
  body.colliders_.push_back(&c);
  c.BuildFixtures();
}

void PhysicsWorld::RemoveBody(Body2D& body) {
  // The colliders go back into the world at the next step or query, on whatever body is
  // then nearest; when they are being removed too, that never happens.
  std::vector<Collider*> attached;
  attached.swap(body.colliders_);
  for (Collider* c : attached) {
    c->DestroyFixtures(true);
    c->attachedBody_ = nullptr;
    pendingAttachments_.push_back(c);
  }
  if (body.body_) world_->DestroyBody(body.body_);
  body.body_ = nullptr;
  std::erase(bodies_, &body);
  body.world_ = nullptr;
}

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  colliders_.push_back(&collider);
  Attach(collider);
}

void PhysicsWorld::Attach(Collider& c) {
  if (Body2D* body = FindBodyFor(c)) {
    c.attachedBody_ = body;
    body->colliders_.push_back(&c);
    if (c.ownBody_) {
      world_->DestroyBody(c.ownBody_);
      c.ownBody_ = nullptr;
    }
  } else if (!c.ownBody_) {
    b2BodyDef def;
    def.type = b2_staticBody;
    c.ownBody_ = world_->CreateBody(&def);
  }
  c.BuildFixtures();
}

void PhysicsWorld::FlushPendingAttachments() {
  if (pendingAttachments_.empty()) return;
  std::vector<Collider*> pending;
  pending.swap(pendingAttachments_);
  for (Collider* c : pending)
    if (c->world_ == this && !c->targetBody()) Attach(*c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  std::erase(pendingAttachments_, &c);
  c.DestroyFixtures(false);
  if (c.attachedBody_) {
    std::erase(c.attachedBody_->colliders_, &c);
    c.attachedBody_ = nullptr;
  }
  if (c.ownBody_) {
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  tracker_.Forget(c);
  scanner_.Forget(c);
  std::erase(colliders_, &c);
  c.world_ = nullptr;
}

}  // namespace engine
