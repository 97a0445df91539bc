/*
 * Turns an object's collider into a list of polygons. The object overloads choose a reader by
 * collider kind; polygon colliders go through FromPaths, which builds one polygon per path, places
 * it in the wanted space and then sorts it into hole or separate region. The other kinds yield a
 * single outline in local space.
 */
#include "geometry/Polygon2DList.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"

namespace {

// Groups the collider's paths into polygons; `place` turns a path's local polygon into the
// space wanted.
template <class Place>
PolygonList FromPaths(const engine::PolygonCollider* collider, Place place) {
  PolygonList result;
  if (!collider || collider->pathCount() == 0) return result;
  const auto pathPolygon = [&](int index) {
    auto polygon = Polygon2D::New();
    for (const engine::Vec2& p : collider->GetPath(index)) polygon->AddPoint(p + collider->offset);
    return place(polygon);
  };
  Polygon2DPtr first = pathPolygon(0);
  result.push_back(first);
  for (int i = 1; i < collider->pathCount(); ++i) {
    Polygon2DPtr polygon = pathPolygon(i);
    // Both polygons have already been placed, so they are compared in the same space. PolyInPoly
    // also looks at the holes added so far, so a path crossing an earlier hole becomes a polygon
    // of its own, and path order matters.
    if (first->PolyInPoly(*polygon)) first->AddHole(polygon);
    else result.push_back(polygon);
  }
  return result;
}

}  // namespace

PolygonList Polygon2DList::CreateFromObject(const engine::SceneObject& object) {
  return CreateFromObject(object, Polygon2D::GetColliderType(object));
}

PolygonList Polygon2DList::CreateFromObject(const engine::SceneObject& object, Polygon2D::ColliderType type) {
  using Type = Polygon2D::ColliderType;
  switch (type) {
    case Type::Polygon: return CreateFromPolygonColliderToLocalSpace(object.Get<engine::PolygonCollider>());
    // A missing collider gives a list with one empty polygon here, not an empty list; the same
    // holds for circle, capsule and edge.
    case Type::Box: return {Polygon2D::CreateFromBoxCollider(object.Get<engine::BoxCollider>())};
    case Type::Circle: return {Polygon2D::CreateFromCircleCollider(object.Get<engine::CircleCollider>())};
    case Type::Capsule: return {Polygon2D::CreateFromCapsuleCollider(object.Get<engine::CapsuleCollider>())};
    case Type::Edge: return {Polygon2D::CreateFromEdgeCollider(object.Get<engine::EdgeCollider>())};
    case Type::None: break;
  }
  return {};
}

PolygonList Polygon2DList::CreateFromPolygonColliderToLocalSpace(const engine::PolygonCollider* collider) {
  return FromPaths(collider, [](const Polygon2DPtr& p) { return p; });
}

PolygonList Polygon2DList::CreateFromPolygonColliderToWorldSpace(const engine::PolygonCollider* collider) {
  // Checked here as well as in FromPaths, because the transform is read first.
  if (!collider) return {};
  const engine::Transform& transform = collider->transform();
  return FromPaths(collider, [&](const Polygon2DPtr& p) { return p->ToWorldSpace(transform); });
}
