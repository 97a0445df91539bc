#pragma once
// Queries against the installed physics world: ray casts and overlap tests, filtered by a
// mask of object layers (bit i for layer i). Triggers are left out unless `hitTriggers`.
// Colliders of bodies that are not simulated are never found.
//
// Ray casts report the first boundary the ray crosses: a ray that starts inside a convex
// shape does not hit that shape, while outline loops (static polygons) are hit from either
// side.
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Body2D;
class Collider;

constexpr int kAllLayers = ~0;
constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

struct RayHit {
  bool hit = false;
  Collider* collider = nullptr;
  Body2D* body = nullptr;  // the collider's body; null for a collider without one
  Vec2 point;              // world space
  Vec2 normal;             // unit surface normal facing the ray
  float distance = 0;      // from the origin, world units
  float fraction = 0;      // distance / the ray's length
  explicit operator bool() const { return hit; }
};

namespace Physics {

Vec2 gravity();
void SetGravity(Vec2 gravity);

// The nearest hit within `distance` along `direction` (any length but zero).
RayHit CastRay(Vec2 origin, Vec2 direction, float distance = kInfiniteDistance, int layerMask = kAllLayers,
                   bool hitTriggers = false);
// The nearest hit on each collider along the ray, nearest first.
std::vector<RayHit> CastRayAll(Vec2 origin, Vec2 direction, float distance = kInfiniteDistance,
                                   int layerMask = kAllLayers, bool hitTriggers = false);

// A collider containing the point (null when none).
Collider* OverlapPoint(Vec2 point, int layerMask = kAllLayers, bool hitTriggers = false);
std::vector<Collider*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers, bool hitTriggers = false);
// Colliders overlapping a circle, or a box of `size` turned by `angleDegrees` about its centre.
Collider* OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers, bool hitTriggers = false);
std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kAllLayers,
                                        bool hitTriggers = false);
Collider* OverlapBox(Vec2 center, Vec2 size, float angleDegrees, int layerMask = kAllLayers,
                     bool hitTriggers = false);
std::vector<Collider*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, int layerMask = kAllLayers,
                                     bool hitTriggers = false);
// Every other collider overlapping `collider`'s shape, in `results` (cleared first); returns
// their count. Containment counts: a shape wholly inside a static polygon overlaps it.
int OverlapCollider(const Collider& collider, std::vector<Collider*>& results, int layerMask = kAllLayers,
                    bool hitTriggers = false);

}  // namespace Physics
}  // namespace engine
