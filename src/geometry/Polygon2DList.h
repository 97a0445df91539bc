#pragma once
// The polygons of an object's colliders, in the object's local or in world space.
#include "geometry/Polygon2D.h"

namespace engine {
class PolygonCollider;
class SceneObject;
}  // namespace engine

struct Polygon2DList {
  // The outlines of the object's first collider kind (Polygon2D::GetColliderType).
  static PolygonList CreateFromObject(const engine::SceneObject& object);
  // Polygon: the collider's regions; box, circle, capsule, edge: their one outline (circles
  // and capsules with the default count); None: nothing.
  static PolygonList CreateFromObject(const engine::SceneObject& object, Polygon2D::ColliderType type);
  // Path 0 (plus the offset) is the first polygon; every later path inside it becomes one of
  // its holes, every other path a polygon of its own. No collider or no path: nothing.
  static PolygonList CreateFromPolygonColliderToLocalSpace(const engine::PolygonCollider* collider);
  // The same with every path carried into world space by the collider's transform first.
  static PolygonList CreateFromPolygonColliderToWorldSpace(const engine::PolygonCollider* collider);
};
