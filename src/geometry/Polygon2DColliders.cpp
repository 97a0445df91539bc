// Polygon2D: outlines read from engine colliders and written into a polygon collider.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "geometry/CircleArc.h"
#include "geometry/Polygon2D.h"

namespace {

// The vertex count of a circle or capsule outline; 0 when there is no usable count.
int CircleCount(int pointsCount) {
  const int count = pointsCount > 0 ? pointsCount : Polygon2D::defaultCircleVerticesCount;
  if (count <= 0) engine::Log::Error("Plexal: Circle vertex count must be positive (is {})", count);
  // Callers take 0 as the sign to return an empty polygon before they divide 360 by the count.
  return count > 0 ? count : 0;
}

}  // namespace

// Corners run clockwise from the bottom left, the reverse of CreateFromRect. Size (4, 2) with
// offset (1, 0) gives (-1, -1), (-1, 1), (3, 1), (3, -1).
Polygon2DPtr Polygon2D::CreateFromBoxCollider(const engine::BoxCollider* boxCollider) {
  auto polygon = New();
  if (!boxCollider) return polygon;
  const engine::Vec2 half = boxCollider->size * 0.5f;
  const engine::Vec2 o = boxCollider->offset;
  polygon->AddPoint(engine::Vec2{-half.x, -half.y} + o);
  polygon->AddPoint(engine::Vec2{-half.x, half.y} + o);
  polygon->AddPoint(engine::Vec2{half.x, half.y} + o);
  polygon->AddPoint(engine::Vec2{half.x, -half.y} + o);
  return polygon;
}

Polygon2DPtr Polygon2D::CreateFromCircleCollider(const engine::CircleCollider* circleCollider, int pointsCount) {
  auto polygon = New();
  if (!circleCollider) return polygon;
  const int count = CircleCount(pointsCount);
  if (count == 0) return polygon;
  // The step is in degrees: a count of 24 gives 15.
  const float step = 360.0f / static_cast<float>(count);
  const engine::Vec2 o = circleCollider->offset;
  plexal::AppendArc(*polygon->pointsList, 0.0f, 360.0f, step, circleCollider->radius, o.x, o.y);
  return polygon;
}

// The outline is two half-circle arcs whose centres lie apart on the long axis; the straight sides
// are simply the edges joining the arcs. The value returned by the first arc is the start angle of
// the second, so the two calls must stay in this order.
Polygon2DPtr Polygon2D::CreateFromCapsuleCollider(const engine::CapsuleCollider* capsuleCollider, int pointsCount) {
  auto polygon = New();
  if (!capsuleCollider) return polygon;
  const int count = CircleCount(pointsCount);
  if (count == 0) return polygon;
  const engine::Vec2 size = capsuleCollider->size;
  const engine::Vec2 half = size / 2.0f;
  const float step = 360.0f / static_cast<float>(count);
  // Needed only as a ratio of the axes, which rescales the cap radius below; with equal scales the
  // radius is half the capsule's width across its direction.
  const engine::Vec3 scale = capsuleCollider->transform().localScale();
  const float sx = scale.x, sy = scale.y;
  const engine::Vec2 o = capsuleCollider->offset;
  PointList& points = *polygon->pointsList;

  switch (capsuleCollider->direction) {
    case engine::CapsuleDirection::Vertical: {
      const float r = half.x * (sx / sy);
      // With equal scales, size (2, 4) gives radius 1 and cap centres 1 above and below the
      // offset, so the total height is 4. When the width reaches the height, both centres coincide
      // and the outline is a circle.
      const float oy = size.x < size.y ? (size.y - size.x) / 2.0f : 0.0f;
      const float a = plexal::AppendArc(points, 0.0f, 180.0f, step, r, o.x, double(o.y) + oy);
      plexal::AppendArc(points, a, 360.0f, step, r, o.x, double(o.y) - oy);
      break;
    }
    case engine::CapsuleDirection::Horizontal: {
      const float r = half.y * (sy / sx);
      const float ox = size.y < size.x ? (size.x - size.y) / 2.0f : 0.0f;
      // The right cap runs from -90 to 90 degrees and the left one on to 270, so the outline stays
      // counter-clockwise as in the vertical case.
      const float a = plexal::AppendArc(points, -90.0f, 90.0f, step, r, double(o.x) + ox, o.y);
      plexal::AppendArc(points, a, 270.0f, step, r, double(o.x) - ox, o.y);
      break;
    }
  }
  return polygon;
}

Polygon2DPtr Polygon2D::CreateFromEdgeCollider(const engine::EdgeCollider* edgeCollider) {
  auto polygon = New();
  if (!edgeCollider) return polygon;
  // The collider's chain of points becomes an outline, which Polygon2D treats as closed from the
  // last point to the first.
  for (const engine::Vec2& p : edgeCollider->points) polygon->AddPoint(p + edgeCollider->offset);
  return polygon;
}

// The order of the tests is the priority: an object with both an edge and a box collider reports
// Edge.
Polygon2D::ColliderType Polygon2D::GetColliderType(const engine::SceneObject& object) {
  if (object.Get<engine::EdgeCollider>()) return ColliderType::Edge;
  if (object.Get<engine::PolygonCollider>()) return ColliderType::Polygon;
  if (object.Get<engine::BoxCollider>()) return ColliderType::Box;
  if (object.Get<engine::CircleCollider>()) return ColliderType::Circle;
  if (object.Get<engine::CapsuleCollider>()) return ColliderType::Capsule;
  return ColliderType::None;
}

engine::PolygonCollider* Polygon2D::CreatePolygonCollider(engine::SceneObject& object) const {
  auto* collider = object.Get<engine::PolygonCollider>();
  if (!collider) collider = object.Add<engine::PolygonCollider>();

  const auto toPath = [](const PointList& points) {
    std::vector<engine::Vec2> path;
    path.reserve(points.size());
    for (const auto& p : points) path.push_back(p->ToVector2());
    return path;
  };
  std::vector<std::vector<engine::Vec2>> paths;
  paths.reserve(holesList->size() + 1);
  // The outline must come first, because Polygon2DList reads path 0 as the outline and tests the
  // later paths against it.
  paths.push_back(toPath(*pointsList));
  for (const auto& hole : *holesList) paths.push_back(toPath(*hole->pointsList));

  // Written while disabled, so the shapes are built once, from the complete set of paths.
  collider->SetEnabled(false);
  collider->SetPaths(std::move(paths));
  // The collider ends up enabled, whatever its state was before the call.
  collider->SetEnabled(true);
  return collider;
}
