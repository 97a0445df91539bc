#pragma once
// Exact overlap tests between shapes and colliders, built on Box2D's distance test. Outline
// loops that are solid inside (static polygons) also count what lies wholly inside them.
#include <box2d/b2_collision.h>
#include <box2d/b2_shape.h>

namespace engine {

class Collider;

// Whether child `child` of `shape`, placed by `xf` (its world box `box`), overlaps `c`.
bool ShapeOverlapsCollider(const b2Shape& shape, int child, const b2Transform& xf, const b2AABB& box,
                           const Collider& c);
bool CollidersOverlap(const Collider& a, const Collider& b);
// The world box around every child of the collider's fixtures; false when it has none.
bool ColliderBox(const Collider& c, b2AABB& box);

}  // namespace engine
