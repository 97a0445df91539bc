#pragma once
// A polygon: an implicitly closed outline of shared points and a list of holes, each a
// polygon of its own. Lists are shared too: a polygon made from a list adopts that very
// list, and ToOffset moves the caller's own points.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "geometry/PolygonTriangulation.h"
#include "geometry/Vector2D.h"

namespace engine {
class BoxCollider;
class CapsuleCollider;
class CircleCollider;
class EdgeCollider;
class Mesh;
class PolygonCollider;
class SceneObject;
class Transform;
}  // namespace engine

class Polygon2D;
using Polygon2DPtr = std::shared_ptr<Polygon2D>;
using PolygonList = std::vector<Polygon2DPtr>;
using PolygonListPtr = std::shared_ptr<PolygonList>;

class Polygon2D {
 public:
  enum class PolygonType { Rectangle = 0, Circle = 1, Pentagon = 2, Hexagon = 3, Octagon = 4 };
  enum class ColliderType { Polygon = 0, Box = 1, Circle = 2, Capsule = 3, Edge = 4, None = 5 };

  // Kit-wide vertex count of circles (Create) and of circle and capsule colliders read
  // without an explicit count. Callers may change it; the new value stays.
  static inline int defaultCircleVerticesCount = 25;

  PointListPtr pointsList;    // the outline; the last point connects to the first
  PolygonListPtr holesList;   // the holes

  Polygon2D();
  // Adopts `polygonPointsList` (and `holes`, when given) without copying.
  explicit Polygon2D(PointListPtr polygonPointsList, PolygonListPtr holes = nullptr);
  // New outline and hole lists holding the same point and hole objects as `polygon`.
  Polygon2D(const Polygon2D& polygon);
  Polygon2D& operator=(const Polygon2D&) = delete;

  static Polygon2DPtr New() { return std::make_shared<Polygon2D>(); }
  static Polygon2DPtr New(PointListPtr points, PolygonListPtr holes = nullptr) {
    return std::make_shared<Polygon2D>(std::move(points), std::move(holes));
  }

  void AddPoint(Vector2DPtr point) { pointsList->push_back(std::move(point)); }
  void AddPoint(engine::Vec2 point) { pointsList->push_back(std::make_shared<Vector2D>(point)); }
  void AddPoint(double pointX, double pointY) { pointsList->push_back(Vector2D::New(pointX, pointY)); }
  void AddPoints(const PointList& points) { pointsList->insert(pointsList->end(), points.begin(), points.end()); }
  void AddHole(Polygon2DPtr poly) { holesList->push_back(std::move(poly)); }

  // --- Shapes, centred on the origin, counter-clockwise.
  // Corners at +-size (half-extents).
  static Polygon2DPtr CreateFromRect(engine::Vec2 size);
  // A regular shape of radius (or half-side) `size`; other type values give an empty polygon.
  static Polygon2DPtr Create(PolygonType type, float size);

  // --- Collider outlines, in the collider object's local space with the collider's offset
  // included; a missing collider gives an empty polygon. Circles and capsules take
  // `pointsCount` vertices when it is above 0, else defaultCircleVerticesCount.
  static Polygon2DPtr CreateFromBoxCollider(const engine::BoxCollider* boxCollider);
  static Polygon2DPtr CreateFromCircleCollider(const engine::CircleCollider* circleCollider, int pointsCount = 0);
  static Polygon2DPtr CreateFromCapsuleCollider(const engine::CapsuleCollider* capsuleCollider, int pointsCount = 0);
  static Polygon2DPtr CreateFromEdgeCollider(const engine::EdgeCollider* edgeCollider);
  // The first collider kind the object carries: edge, polygon, box, circle, capsule; else None.
  static ColliderType GetColliderType(const engine::SceneObject& object);
  // Writes this polygon into the object's polygon collider (added when missing): path 0 the
  // outline, path i the outline of hole i - 1. Returns the collider.
  engine::PolygonCollider* CreatePolygonCollider(engine::SceneObject& object) const;

  // --- Meshes (PolygonTriangulator2D::Triangulate of this polygon; Advanced mode
  // normalizes it). Null when there is no mesh.
  std::shared_ptr<engine::Mesh> CreateMesh(engine::Vec2 UVScale, engine::Vec2 UVOffset,
                                           PolygonTriangulation triangulation);
  // Gives the object a mesh renderer and filter when it lacks them and sets the filter's
  // mesh; destroys the object when there is no mesh. Returns the filter's mesh.
  std::shared_ptr<engine::Mesh> CreateMesh(engine::SceneObject& object, engine::Vec2 UVScale, engine::Vec2 UVOffset,
                                           PolygonTriangulation triangulation);

  // --- Transforms.
  // New polygons with new points; holes are carried over.
  Polygon2DPtr ToLocalSpace(const engine::Transform& transform) const;
  Polygon2DPtr ToWorldSpace(const engine::Transform& transform) const;
  // A copy with every point (holes included) carried through `matrix`.
  Polygon2DPtr Mapped(const engine::Mat4& matrix) const;
  // Moves this polygon's own points (and its holes') by `pos` and returns a polygon on the
  // same outline list; the result may be ignored.
  Polygon2DPtr ToOffset(const Vector2D& pos);
  // New polygons with new points, in single precision, without holes.
  Polygon2DPtr ToRotation(float rotation) const;
  Polygon2DPtr ToRotation(float rotation, const Vector2D& center) const;
  Polygon2DPtr ToScale(engine::Vec2 scale) const;
  Polygon2DPtr ToScale(engine::Vec2 scale, const Vector2D& center) const;

  // --- Queries.
  engine::Rect GetBounds() const;
  // Outline only: clockwise in the y-up plane.
  bool IsClockwise() const;
  // |outline's signed sum - holes' areas|: the area less the holes for a clockwise outline.
  double GetArea() const;
  // Makes the outline and every hole clockwise, reversing lists in place.
  void Normalize();
  // Inside the outline and not inside any hole.
  bool PointInPoly(const Vector2D& point) const;
  // The first hole containing `point`, or null.
  Polygon2DPtr PointInHole(const Vector2D& point) const;
  // `poly` lies inside this polygon and crosses none of its holes.
  bool PolyInPoly(const Polygon2D& poly) const;
};
