/*
 * Builds polygons from fixed shapes, carries them through transforms and answers questions of
 * winding, area and containment. A hole is a full polygon with its own outline and holes, so
 * Mapped, ToOffset, GetArea, Normalize and the point tests recurse into it. SignedEdgeSum is the
 * common source of winding and area, and its sign is what Normalize acts on. The mapping, rotating
 * and scaling methods leave their input alone, while ToOffset and Normalize change shared points
 * or lists in place, which every other holder sees.
 */
#include "geometry/Polygon2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "geometry/CircleArc.h"
#include "geometry/KitConstants.h"
#include "geometry/Math2D.h"

namespace {

// Angles are whole degrees: first 1, count 6, step 60 gives corners at 1, 61, 121, 181, 241 and
// 301 degrees, counter-clockwise for a positive step.
void AppendAtDegrees(PointList& out, int first, int count, int step, double size) {
  for (int i = 0; i < count; ++i) {
    const double rad = static_cast<double>(first + i * step) * plexal::kDegToRad;
    out.push_back(Vector2D::New(std::cos(rad) * size, std::sin(rad) * size));
  }
}

// Twice the signed area, positive for a clockwise outline in the y-up plane. The first pass pairs
// the last point with the first, which closes the outline. For the counter-clockwise unit square
// (0,0), (1,0), (1,1), (0,1) only the top edge counts: (0 - 1) * (1 + 1) = -2, so the area is 1.
// An empty list gives 0.
double SignedEdgeSum(const PointList& points) {
  double sum = 0;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2D& a = *points[i == 0 ? n - 1 : i - 1];
    const Vector2D& b = *points[i];
    sum += (b.x - a.x) * (b.y + a.y);
  }
  return sum;
}

}  // namespace

Polygon2D::Polygon2D() : pointsList(std::make_shared<PointList>()), holesList(std::make_shared<PolygonList>()) {}

Polygon2D::Polygon2D(PointListPtr polygonPointsList, PolygonListPtr holes)
    : pointsList(polygonPointsList ? std::move(polygonPointsList) : std::make_shared<PointList>()),
      holesList(holes ? std::move(holes) : std::make_shared<PolygonList>()) {}

// Only the lists are new. Adding or removing a point on the copy leaves the source alone, but
// ToOffset on the copy moves the source's points as well.
Polygon2D::Polygon2D(const Polygon2D& polygon)
    : pointsList(std::make_shared<PointList>(*polygon.pointsList)),
      holesList(std::make_shared<PolygonList>(*polygon.holesList)) {}

Polygon2DPtr Polygon2D::CreateFromRect(engine::Vec2 size) {
  auto polygon = New();
  polygon->AddPoint(-size.x, -size.y);
  polygon->AddPoint(size.x, -size.y);
  polygon->AddPoint(size.x, size.y);
  polygon->AddPoint(-size.x, size.y);
  return polygon;
}

Polygon2DPtr Polygon2D::Create(PolygonType type, float size) {
  auto polygon = New();
  PointList& points = *polygon->pointsList;
  const double s = size;
  switch (type) {
    case PolygonType::Rectangle:
      polygon->AddPoint(-s, -s);
      polygon->AddPoint(s, -s);
      polygon->AddPoint(s, s);
      polygon->AddPoint(-s, s);
      break;
    case PolygonType::Circle: {
      // The count is a public, changeable value and is divided by below. Zero or a negative count
      // logs an error and leaves the polygon empty rather than null.
      if (defaultCircleVerticesCount <= 0) {
        engine::Log::Error("Plexal: Circle vertex count must be positive (is {})", defaultCircleVerticesCount);
        break;
      }
      const float step = 360.0f / static_cast<float>(defaultCircleVerticesCount);
      plexal::AppendArc(points, 0.0f, 360.0f, step, s);
      break;
    }
    case PolygonType::Pentagon: {
      // Single-precision factors, exactly as the reference shape has them.
      polygon->AddPoint(0.0, s);
      polygon->AddPoint(double(-0.9510565f) * s, double(0.309017f) * s);
      polygon->AddPoint(double(-0.5877852f) * s, double(-0.8090171f) * s);
      polygon->AddPoint(double(0.5877854f) * s, double(-0.8090169f) * s);
      polygon->AddPoint(double(0.9510565f) * s, double(0.3090171f) * s);
      break;
    }
    case PolygonType::Hexagon: AppendAtDegrees(points, 1, 6, 60, s); break;
    case PolygonType::Octagon: AppendAtDegrees(points, 1, 9, 40, s); break;
  }
  return polygon;
}

// --- Transforms.

Polygon2DPtr Polygon2D::Mapped(const engine::Mat4& matrix) const {
  auto result = New();
  result->pointsList->reserve(pointsList->size());
  for (const auto& p : *pointsList) {
    // Points pass through single precision on the way to the matrix, so even an identity matrix
    // may round a coordinate.
    const engine::Vec3 q = matrix.MapPoint(p->ToVector3(0));
    result->AddPoint(q.x, q.y);
  }
  for (const auto& hole : *holesList) result->AddHole(hole->Mapped(matrix));
  return result;
}

Polygon2DPtr Polygon2D::ToLocalSpace(const engine::Transform& transform) const {
  return Mapped(transform.worldToLocalMatrix());
}

Polygon2DPtr Polygon2D::ToWorldSpace(const engine::Transform& transform) const {
  return Mapped(transform.localToWorldMatrix());
}

Polygon2DPtr Polygon2D::ToOffset(const Vector2D& pos) {
  // `pos` may itself be one of the outline's points; read it once before moving anything.
  const Vector2D offset = pos;
  // Points are moved per list entry, so a point object listed twice moves twice.
  for (const auto& p : *pointsList) p->Inc(offset);
  auto result = New(pointsList);
  for (const auto& hole : *holesList) result->AddHole(hole->ToOffset(offset));
  return result;
}

Polygon2DPtr Polygon2D::ToRotation(float rotation) const { return ToRotation(rotation, Vector2D(0, 0)); }

namespace {
// Each point by its distance and angle around `center`: the new point is
// center + (cos(angle + turn) * distance * stretch.x, sin(angle + turn) * distance * stretch.y).
Polygon2DPtr AroundCenter(const Polygon2D& polygon, const Vector2D& center, float turn, engine::Vec2 stretch) {
  auto result = Polygon2D::New();
  result->pointsList->reserve(polygon.pointsList->size());
  const float cx = static_cast<float>(center.x);
  const float cy = static_cast<float>(center.y);
  // With turn 0, cos(a) * d and sin(a) * d give back the offset from the center, so stretch scales
  // each axis: (2, 0) around the origin with stretch (3, 1) lands on (6, 0). The turn is in
  // radians and is applied before the stretch.
  for (const auto& p : *polygon.pointsList) {
    const float d = static_cast<float>(Vector2D::Distance(*p, center));
    const float a = static_cast<float>(Vector2D::Atan2(*p, center));
    result->AddPoint(std::cos(a + turn) * d * stretch.x + cx, std::sin(a + turn) * d * stretch.y + cy);
  }
  return result;
}
}  // namespace

Polygon2DPtr Polygon2D::ToRotation(float rotation, const Vector2D& center) const {
  return AroundCenter(*this, center, rotation, {1, 1});
}

Polygon2DPtr Polygon2D::ToScale(engine::Vec2 scale) const { return ToScale(scale, Vector2D(0, 0)); }

Polygon2DPtr Polygon2D::ToScale(engine::Vec2 scale, const Vector2D& center) const {
  return AroundCenter(*this, center, 0, scale);
}

// --- Queries.

engine::Rect Polygon2D::GetBounds() const { return Math2D::GetBounds(*pointsList); }

bool Polygon2D::IsClockwise() const { return SignedEdgeSum(*pointsList) > 0; }

double Polygon2D::GetArea() const {
  // The outline's term keeps its sign while each hole contributes a positive area, so the
  // subtraction relies on a clockwise outline, as Normalize leaves it. A clockwise 4 by 4 square
  // with one unit hole gives 0.5 * 32 - 1 = 15.
  double area = 0.5 * SignedEdgeSum(*pointsList);
  for (const auto& hole : *holesList) area -= hole->GetArea();
  return std::fabs(area);
}

void Polygon2D::Normalize() {
  // An outline with a zero sum counts as not clockwise, so its list is reversed on each call.
  if (!IsClockwise()) std::reverse(pointsList->begin(), pointsList->end());
  for (const auto& hole : *holesList) hole->Normalize();
}

bool Polygon2D::PointInPoly(const Vector2D& point) const {
  // PointInHole calls PointInPoly on each hole, so the two recurse into each other. A point inside
  // a hole's own hole is therefore not in that hole and can still belong to this polygon.
  if (PointInHole(point)) return false;
  return Math2D::PointInPoly(point, *this);
}

Polygon2DPtr Polygon2D::PointInHole(const Vector2D& point) const {
  for (const auto& hole : *holesList)
    if (hole->PointInPoly(point)) return hole;
  return nullptr;
}

bool Polygon2D::PolyInPoly(const Polygon2D& poly) const {
  for (const auto& hole : *holesList)
    if (Math2D::PolyIntersectPoly(poly, *hole)) return false;
  return Math2D::PolyInPoly(*this, poly);
}
