/*
 * Tests overlap on the fixtures as they stand, going from cheap to exact: world boxes first, then
 * Box2D's distance test on pairs of children. When no boundaries touch, an outline with a solid
 * inside is also asked whether it contains a reference point of the other side. A collider without
 * fixtures overlaps nothing.
 */
#include "engine/physics/ColliderOverlap.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

// In Box2D only chains have more than one child; each child is one edge of the chain.
b2AABB ChildBox(const b2Shape& shape, int child, const b2Transform& xf) {
  b2AABB box;
  shape.ComputeAABB(&box, xf, child);
  return box;
}

// A world point on or inside the child shape.
b2Vec2 ReferencePoint(const b2Shape& shape, int child, const b2Transform& xf) {
  switch (shape.GetType()) {
    case b2Shape::e_circle: return b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
    case b2Shape::e_polygon: return b2Mul(xf, static_cast<const b2PolygonShape&>(shape).m_centroid);
    case b2Shape::e_edge: return b2Mul(xf, static_cast<const b2EdgeShape&>(shape).m_vertex1);
    // Child i of a chain is the edge starting at vertex i, so that vertex lies on it.
    case b2Shape::e_chain: return b2Mul(xf, static_cast<const b2ChainShape&>(shape).m_vertices[child]);
    default: return xf.p;
  }
}

bool FirstReferencePoint(const Collider& c, Vec2& out) {
  if (c.fixtures().empty()) return false;
  const b2Fixture* f = c.fixtures().front();
  out = ToVec2(ReferencePoint(*f->GetShape(), 0, f->GetBody()->GetTransform()));
  return true;
}

// Whether the child shape touches any child of the collider's fixtures.
bool TouchesFixtures(const b2Shape& shape, int child, const b2Transform& xf, const b2AABB& box, const Collider& c) {
  for (const b2Fixture* f : c.fixtures()) {
    const b2Shape* other = f->GetShape();
    const b2Transform& otherXf = f->GetBody()->GetTransform();
    for (int i = 0, n = other->GetChildCount(); i < n; ++i) {
      if (!b2TestOverlap(box, ChildBox(*other, i, otherXf))) continue;
      // This test includes the shapes' radii, so polygons, which carry a thin skin in Box2D, count
      // as touching slightly before their outlines meet.
      if (b2TestOverlap(&shape, child, other, i, xf, otherXf)) return true;
    }
  }
  return false;
}

}  // namespace

bool ColliderBox(const Collider& c, b2AABB& box) {
  bool any = false;
  for (const b2Fixture* f : c.fixtures()) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int i = 0, n = f->GetShape()->GetChildCount(); i < n; ++i) {
      const b2AABB child = ChildBox(*f->GetShape(), i, xf);
      // The incoming box may hold anything, so the first child replaces it and later ones extend
      // it. With no children it stays unwritten, and callers must check the result.
      if (any) box.Combine(child);
      else box = child;
      any = true;
    }
  }
  return any;
}

// `box` must enclose the child at `xf`; a smaller one would lose real overlaps in the box test.
bool ShapeOverlapsCollider(const b2Shape& shape, int child, const b2Transform& xf, const b2AABB& box,
                           const Collider& c) {
  if (TouchesFixtures(shape, child, xf, box, c)) return true;
  // No boundary crossed: the shape is either outside or wholly inside a solid outline.
  return c.hasSolidLoops() && c.OverlapPoint(ToVec2(ReferencePoint(shape, child, xf)));
}

bool CollidersOverlap(const Collider& a, const Collider& b) {
  b2AABB boxA, boxB;
  if (!ColliderBox(a, boxA) || !ColliderBox(b, boxB) || !b2TestOverlap(boxA, boxB)) return false;
  for (const b2Fixture* f : a.fixtures()) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int i = 0, n = f->GetShape()->GetChildCount(); i < n; ++i) {
      const b2AABB child = ChildBox(*f->GetShape(), i, xf);
      // Children of a that miss b's whole box are dropped before b's fixtures are walked.
      if (b2TestOverlap(child, boxB) && TouchesFixtures(*f->GetShape(), i, xf, child, b)) return true;
    }
  }
  Vec2 p;
  // Asked both ways round, since either may enclose the other: a small circle inside a static
  // polygon is found by its centre, whichever argument it is.
  if (b.hasSolidLoops() && FirstReferencePoint(a, p) && b.OverlapPoint(p)) return true;
  if (a.hasSolidLoops() && FirstReferencePoint(b, p) && a.OverlapPoint(p)) return true;
  return false;
}

}  // namespace engine
