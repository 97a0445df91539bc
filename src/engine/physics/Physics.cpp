/*
 * Answers ray and overlap queries against the current Box2D world. Rays go through a callback that
 * keeps one hit for each collider and are then converted to world distances. Overlaps gather
 * candidates by bounding box, filter them by layer and trigger flag, and let an exact test decide.
 * Invalid points, shapes and rays give an empty result, as does a missing world. The overlap calls
 * that return a single collider give the first match found, with no order by distance.
 */
#include "engine/physics/Physics.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BroadPhaseQuery.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderOverlap.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Longest ray Box2D is asked to cast; longer rays lose precision in its float math.
constexpr float kMaxRayLength = 1e5f;
// A nearest hit farther than this is cast again with a ray just past it, for precision.
constexpr float kRefineBeyond = 1000.0f;

PhysicsWorld* World() {
  PhysicsWorld* world = PhysicsWorld::CurrentOrWarn();
  // Colliders whose body was removed have no fixtures until they are attached again, so a query
  // that skipped this would miss them.
  if (world) world->FlushPendingAttachments();
  return world;
}

bool InMask(int layer, int layerMask) {
  // A layer outside 0 to 31 has no bit in the mask, and shifting by it would be undefined, so it
  // passes only when the mask is kAllLayers.
  if (layer < 0 || layer >= 32) return layerMask == kAllLayers;
  // The unsigned cast makes the shift bring in zeros. With mask 5, layer 2 gives 1 and is
  // accepted, while layer 1 gives 2, whose low bit is clear.
  return (static_cast<uint32_t>(layerMask) >> layer) & 1u;
}

bool Accepts(const Collider* c, int layerMask, bool hitTriggers) {
  return c && (hitTriggers || !c->isTrigger) && InMask(c->object().layer, layerMask);
}

// A disabled body still owns its fixtures, so code that reaches them through the collider list has
// to ask.
bool InSimulation(const b2Fixture* f) { return f->GetBody()->IsEnabled(); }

class RayCollector final : public b2RayCastCallback {
 public:
  RayCollector(int layerMask, bool hitTriggers, bool nearestOnly)
      : layerMask_(layerMask), hitTriggers_(hitTriggers), nearestOnly_(nearestOnly) {}

  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider* c = ColliderOf(fixture);
    if (!Accepts(c, layerMask_, hitTriggers_)) return -1;  // ignore, go on
    // A collider can own several fixtures, and Box2D reports them in no particular order, so a
    // later report replaces the stored hit only when it is nearer.
    auto it = std::find_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.collider == c; });
    if (it == hits_.end()) {
      // The ray was clipped at the previous hit, so another collider reported now is no farther
      // away and can take its place.
      if (nearestOnly_) hits_.clear();
      hits_.push_back({c, ToVec2(point), ToVec2(normal), fraction});
    } else if (fraction < it->fraction) {
      *it = {c, ToVec2(point), ToVec2(normal), fraction};
    }
    return nearestOnly_ ? fraction : 1.0f;  // clip to the nearest, or see everything
  }

  struct Hit {
    Collider* collider;
    Vec2 point, normal;
    float fraction;
  };
  std::vector<Hit> hits_;

 private:
  int layerMask_;
  bool hitTriggers_, nearestOnly_;
};

// Casts from `origin` along the unit `direction` for `length`; hits nearest first.
std::vector<RayHit> Cast(const b2World& world, Vec2 origin, Vec2 direction, float length, float reportedLength,
                             int layerMask, bool hitTriggers, bool nearestOnly) {
  RayCollector collector(layerMask, hitTriggers, nearestOnly);
  world.RayCast(&collector, ToB2(origin), ToB2(origin + direction * length));
  std::vector<RayHit> hits;
  hits.reserve(collector.hits_.size());
  for (const auto& h : collector.hits_) {
    RayHit r;
    r.hit = true;
    r.collider = h.collider;
    r.body = h.collider->attachedBody();
    r.point = h.point;
    r.normal = h.normal;
    // Box2D's fraction refers to the ray actually cast, which may be shorter than the one asked
    // for. Asked for 200000 units, the cast is 100000 long; a hit at fraction 0.5 is 50000 away
    // and is reported as fraction 0.25.
    r.distance = h.fraction * length;
    r.fraction = r.distance / reportedLength;
    hits.push_back(r);
  }
  std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  return hits;
}

// Fills `unit` and `length` only as far as the checks pass, so callers must not use them after
// false. An infinite distance is accepted and cut to kMaxRayLength; NaN needs its own test because
// it is not <= 0.
bool ValidRay(Vec2 origin, Vec2 direction, float distance, Vec2& unit, float& length) {
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance) || distance <= 0) return false;
  const float n = direction.Length();
  // The length can underflow to zero or overflow to infinity even when both components are finite,
  // and dividing by it would then give no usable direction.
  if (!(n > 0) || !std::isfinite(n)) return false;
  unit = direction / n;
  length = std::min(distance, kMaxRayLength);
  // Box2D asserts that a ray has some length, so extremely short ones are refused here.
  return length > 1e-6f;
}

// Colliders whose shapes lie near `box`, plus static outline polygons whose box overlaps
// it (their inside is solid, far from any edge the broad phase would report).
std::vector<Collider*> Candidates(const PhysicsWorld& world, const b2AABB& box, int layerMask, bool hitTriggers,
                                  const Collider* exclude) {
  std::vector<Collider*> found;
  ForEachProxyIn(world.box2d(), box, [&](b2Fixture* f, int) {
    Collider* c = ColliderOf(f);
    // Without the search in `found`, a collider made of several fixtures would be listed once for
    // each of them.
    if (c != exclude && InSimulation(f) && Accepts(c, layerMask, hitTriggers) &&
        std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return true;
  });
  for (Collider* c : world.colliders()) {
    // The emptiness test must come before front(). One fixture is enough to ask about, since a
    // collider's fixtures share a body.
    if (!c->hasSolidLoops() || c == exclude || c->fixtures().empty() || !InSimulation(c->fixtures().front()) ||
        !Accepts(c, layerMask, hitTriggers) || std::find(found.begin(), found.end(), c) != found.end())
      continue;
    b2AABB outline;
    if (ColliderBox(*c, outline) && b2TestOverlap(outline, box)) found.push_back(c);
  }
  return found;
}

std::vector<Collider*> OverlapShape(const b2Shape& shape, const b2Transform& xf, int layerMask, bool hitTriggers,
                                    bool firstOnly) {
  std::vector<Collider*> results;
  PhysicsWorld* world = World();
  if (!world) return results;
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  // The box only narrows the search, so a candidate can still fail the shape test. With firstOnly
  // the loop ends at the first success and leaves the rest untested.
  for (Collider* c : Candidates(*world, box, layerMask, hitTriggers, nullptr)) {
    if (!ShapeOverlapsCollider(shape, 0, xf, box, *c)) continue;
    results.push_back(c);
    if (firstOnly) break;
  }
  return results;
}

bool MakeBox(Vec2 center, Vec2 size, float angleDegrees, b2PolygonShape& box, b2Transform& xf) {
  if (!IsFinite(center) || !IsFinite(size) || !std::isfinite(angleDegrees) || !(size.x > 0) || !(size.y > 0))
    return false;
  // SetAsBox takes half extents: a size of 4 by 2 becomes 2 and 1.
  box.SetAsBox(0.5f * size.x, 0.5f * size.y);
  xf.Set(ToB2(center), angleDegrees * kDeg2Rad);
  return true;
}

bool MakeCircle(Vec2 center, float radius, b2CircleShape& circle, b2Transform& xf) {
  // Radius 0 is accepted and acts as a point, whereas a box needs both sides above zero.
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0) return false;
  // The shape stays at its local origin because the transform carries the centre; setting both
  // would apply it twice.
  circle.m_p.SetZero();
  circle.m_radius = radius;
  xf.Set(ToB2(center), 0);
  return true;
}

}  // namespace

Vec2 Physics::gravity() {
  // Reading gravity without a world is no cause for a warning; the default is returned.
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->gravity() : PhysicsWorld::kDefaultGravity;
}

void Physics::SetGravity(Vec2 gravity) {
  if (PhysicsWorld* world = PhysicsWorld::CurrentOrWarn()) world->SetGravity(gravity);
}

RayHit Physics::CastRay(Vec2 origin, Vec2 direction, float distance, int layerMask, bool hitTriggers) {
  Vec2 unit;
  float length = 0;
  PhysicsWorld* world = World();
  if (!world || !ValidRay(origin, direction, distance, unit, length)) return {};
  // An infinite ray is measured against its clamped length, as dividing by infinity would make
  // every fraction 0.
  const float reported = std::isinf(distance) ? length : distance;
  std::vector<RayHit> hits = Cast(world->box2d(), origin, unit, length, reported, layerMask, hitTriggers, true);
  if (hits.empty()) return {};
  // A hit at 1500 on a 100000 unit ray is cast again with 1501 units, so the same float fraction
  // resolves much smaller distances. The extra unit keeps the surface within reach despite
  // rounding, and if the second cast still misses, the first hit stands.
  if (hits.front().distance > kRefineBeyond) {
    const float again = std::min(length, hits.front().distance + 1.0f);
    std::vector<RayHit> close = Cast(world->box2d(), origin, unit, again, reported, layerMask, hitTriggers, true);
    if (!close.empty()) return close.front();
  }
  return hits.front();
}

std::vector<RayHit> Physics::CastRayAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                            bool hitTriggers) {
  Vec2 unit;
  float length = 0;
  PhysicsWorld* world = World();
  if (!world || !ValidRay(origin, direction, distance, unit, length)) return {};
  const float reported = std::isinf(distance) ? length : distance;
  // Hits come from this one cast, without the second, shorter cast that CastRay makes for far
  // hits.
  return Cast(world->box2d(), origin, unit, length, reported, layerMask, hitTriggers, false);
}

std::vector<Collider*> Physics::OverlapPointAll(Vec2 point, int layerMask, bool hitTriggers) {
  std::vector<Collider*> results;
  PhysicsWorld* world = World();
  if (!world || !IsFinite(point)) return results;
  b2AABB box;
  // A small margin around the point gives the broad phase a box with some area; each collider's
  // own OverlapPoint then decides.
  box.lowerBound = ToB2(point) - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = ToB2(point) + b2Vec2(b2_linearSlop, b2_linearSlop);
  for (Collider* c : Candidates(*world, box, layerMask, hitTriggers, nullptr))
    if (c->OverlapPoint(point)) results.push_back(c);
  return results;
}

Collider* Physics::OverlapPoint(Vec2 point, int layerMask, bool hitTriggers) {
  std::vector<Collider*> all = OverlapPointAll(point, layerMask, hitTriggers);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider*> Physics::OverlapCircleAll(Vec2 center, float radius, int layerMask, bool hitTriggers) {
  b2CircleShape circle;
  b2Transform xf;
  if (!MakeCircle(center, radius, circle, xf)) return {};
  return OverlapShape(circle, xf, layerMask, hitTriggers, false);
}

Collider* Physics::OverlapCircle(Vec2 center, float radius, int layerMask, bool hitTriggers) {
  b2CircleShape circle;
  b2Transform xf;
  if (!MakeCircle(center, radius, circle, xf)) return nullptr;
  std::vector<Collider*> first = OverlapShape(circle, xf, layerMask, hitTriggers, true);
  return first.empty() ? nullptr : first.front();
}

std::vector<Collider*> Physics::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, int layerMask,
                                              bool hitTriggers) {
  b2PolygonShape box;
  b2Transform xf;
  if (!MakeBox(center, size, angleDegrees, box, xf)) return {};
  return OverlapShape(box, xf, layerMask, hitTriggers, false);
}

Collider* Physics::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, int layerMask, bool hitTriggers) {
  b2PolygonShape box;
  b2Transform xf;
  if (!MakeBox(center, size, angleDegrees, box, xf)) return nullptr;
  std::vector<Collider*> first = OverlapShape(box, xf, layerMask, hitTriggers, true);
  return first.empty() ? nullptr : first.front();
}

int Physics::OverlapCollider(const Collider& collider, std::vector<Collider*>& results, int layerMask,
                             bool hitTriggers) {
  // Cleared before the checks, so a failed query does not leave earlier results behind.
  results.clear();
  PhysicsWorld* world = World();
  b2AABB box;
  if (!world || !ColliderBox(collider, box)) return 0;
  for (Collider* c : Candidates(*world, box, layerMask, hitTriggers, &collider))
    if (CollidersOverlap(collider, *c)) results.push_back(c);
  return static_cast<int>(results.size());
}

}  // namespace engine
