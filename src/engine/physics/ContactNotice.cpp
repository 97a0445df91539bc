/*
 * Makes notices and later hands them to the components on both sides. MakeNotice takes shared
 * ownership and copies the velocities at once, so delivery does not depend on the Box2D contact
 * still existing. DeliverNotices then turns each notice round for either side, flipping the normal
 * and the relative velocity. Handlers may change the scene during delivery, so each component is
 * checked just before its call.
 */
#include "engine/physics/ContactNotice.h"

#include <box2d/b2_body.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine {
namespace {

// No body counts as standing still. With a point, spin is included: at 2 rad/s, a point 3 to the
// right of the centre of mass gains 6 upwards.
Vec2 VelocityOf(const Body2D* body, const Vec2* at) {
  if (!body || !body->box2dBody()) return {};
  const b2Body* b = body->box2dBody();
  return at ? ToVec2(b->GetLinearVelocityFromWorldPoint(ToB2(*at))) : ToVec2(b->GetLinearVelocity());
}

std::shared_ptr<Body2D> ShareBody(Body2D* body) {
  if (!body) return nullptr;
  return std::static_pointer_cast<Body2D>(body->weak_from_this().lock());
}

// Calls `fn` on every live, enabled component of the collider's object and, when the
// collider sits below its body's object, of that object too.
template <class Fn>
void ForEachReceiver(Collider& own, Body2D* ownBody, Fn&& fn) {
  SceneObject* targets[2] = {&own.object(), nullptr};
  // Stays null when the body is on the collider's own object, which would otherwise be told twice.
  if (ownBody && ownBody->HasOwner() && &ownBody->object() != targets[0]) targets[1] = &ownBody->object();
  for (SceneObject* target : targets) {
    if (!target || !target->alive() || !target->activeInTree()) continue;
    // A copy: handlers may add or remove components.
    std::vector<std::shared_ptr<Component>> components = target->components();
    for (const auto& c : components)
      if (c->IsLive()) fn(*c);
  }
}

void DeliverToSide(const ContactNotice& n, bool sideA) {
  Collider& own = sideA ? *n.a : *n.b;
  Collider& other = sideA ? *n.b : *n.a;
  Body2D* ownBody = (sideA ? n.bodyA : n.bodyB).get();
  Body2D* otherBody = (sideA ? n.bodyB : n.bodyA).get();
  // Shared ownership can keep a collider alive after it has lost its object; then there is nobody
  // to tell on this side.
  if (!own.HasOwner()) return;

  if (n.kind == NoticeKind::TriggerEnter || n.kind == NoticeKind::TriggerExit) {
    const bool enter = n.kind == NoticeKind::TriggerEnter;
    ForEachReceiver(own, ownBody, [&](Component& c) {
      if (enter) c.OnOverlapBegin(other);
      else c.OnOverlapEnd(other);
    });
    return;
  }

  Collision collision;
  collision.collider = &other;
  collision.body = otherBody;
  collision.ownCollider = &own;
  collision.ownBody = ownBody;
  // The stored normal runs from a to b; each side gets the one pointing at itself.
  collision.normal = sideA ? -n.normal : n.normal;
  // With a moving at (3, 0) and b at (-1, 0), a's side gets (4, 0) and b's side (-4, 0).
  collision.relativeVelocity = sideA ? n.velocityA - n.velocityB : n.velocityB - n.velocityA;
  collision.contacts.reserve(n.points.size());
  for (size_t i = 0; i < n.points.size(); ++i)
    collision.contacts.push_back({n.points[i], collision.normal, i < n.separations.size() ? n.separations[i] : 0.0f});
  const bool enter = n.kind == NoticeKind::CollisionEnter;
  ForEachReceiver(own, ownBody, [&](Component& c) {
    if (enter) c.OnContactBegin(collision);
    else c.OnContactEnd(collision);
  });
}

}  // namespace

bool MakeNotice(NoticeKind kind, Collider& a, Collider& b, ContactNotice& out, const Vec2* at) {
  out.kind = kind;
  out.a = std::static_pointer_cast<Collider>(a.weak_from_this().lock());
  out.b = std::static_pointer_cast<Collider>(b.weak_from_this().lock());
  // On false `out` is partly filled and must be dropped.
  if (!out.a || !out.b) return false;
  out.bodyA = ShareBody(a.attachedBody());
  out.bodyB = ShareBody(b.attachedBody());
  out.velocityA = VelocityOf(a.attachedBody(), at);
  out.velocityB = VelocityOf(b.attachedBody(), at);
  return true;
}

// The list must not change during the loop, so notices raised by handlers have to go into another
// one.
void DeliverNotices(const std::vector<ContactNotice>& notices) {
  for (const ContactNotice& n : notices) {
    DeliverToSide(n, true);
    DeliverToSide(n, false);
  }
}

}  // namespace engine
