/*
 * Turns a polygon into a mesh by one of two routes. Legacy hands the bare outline to Triangulator.
 * Advanced checks the area, builds an inset copy with PreparePolygon, thins out close points, and
 * passes single-precision outlines with matching texture coordinates to TriangulationWrapper. If
 * the inset leaves too few points, the caller's polygon is triangulated directly.
 */
#include "geometry/PolygonTriangulator2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "geometry/DoublePair2D.h"
#include "geometry/OffsetCorner.h"
#include "geometry/TriangulationWrapper.h"
#include "geometry/Triangulator.h"

namespace {

constexpr double kMinimumArea = 0.005;
constexpr double kMinimumPointDistance = 0.005;

std::vector<engine::Vec2> ToSinglePrecision(const PointList& points) {
  std::vector<engine::Vec2> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(p->ToVector2());
  return out;
}

// The origin lands on 0.5 when the offset is 0: x = 1 with a scale of 4 gives 0.25 + 0.5 = 0.75.
std::vector<engine::Vec2> PlanarUVs(const std::vector<engine::Vec2>& points, engine::Vec2 scale, engine::Vec2 offset) {
  std::vector<engine::Vec2> uvs;
  uvs.reserve(points.size());
  for (const engine::Vec2& p : points) uvs.push_back({p.x / scale.x + 0.5f + offset.x, p.y / scale.y + 0.5f + offset.y});
  return uvs;
}

// Drops outline points closer than the minimum distance to the next point, walking the
// closed edges of the outline as it was on entry and keeping at least three points.
void RemoveClosePoints(Polygon2D& polygon) {
  PointList& live = *polygon.pointsList;
  // Distances are measured on this copy while live shrinks, so a run of points each 0.003 apart
  // collapses to its last point. The copy also keeps removed points alive.
  const PointList snapshot = live;
  const size_t n = snapshot.size();
  for (size_t i = 0; i < n; ++i) {
    if (live.size() <= 3) return;
    const Vector2DPtr& a = snapshot[i == 0 ? n - 1 : i - 1];
    const Vector2DPtr& b = snapshot[i];
    if (Vector2D::Distance(*a, *b) < kMinimumPointDistance) {
      engine::Log::Warning("Plexal: Polygon points are too close");
      // The search compares pointers, not coordinates, so another point at the same position is
      // not taken by mistake.
      auto at = std::find(live.begin(), live.end(), a);
      if (at != live.end()) live.erase(at);
    }
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> PolygonTriangulator2D::Triangulate(Polygon2D& polygon, engine::Vec2 UVScale,
                                                                 engine::Vec2 UVOffset, Triangulation triangulation) {
  if (triangulation == Triangulation::Legacy) return Triangulator::Create(ToSinglePrecision(*polygon.pointsList));
  if (triangulation != Triangulation::Advanced) return nullptr;

  if (garbageCollector && polygon.GetArea() < kMinimumArea) {
    engine::Log::Warning("Plexal: Garbage Collector Removed Object Because it was too small");
    return nullptr;
  }

  auto prepared = Polygon2D::New(PreparePolygon(polygon, 1));
  // Fewer than three points cannot form a triangle, so the outline is used without the inset. In
  // this case close points are removed from the caller's own list, not from a copy.
  if (prepared->pointsList->size() <= 2) {
    engine::Log::Warning(
        "Plexal: Mesh is too small for advanced triangulation, using simplified triangulations instead (size: {})",
        polygon.GetArea());
    return TriangulateAdvanced(polygon, UVScale, UVOffset);
  }
  for (const auto& hole : *polygon.holesList) prepared->AddHole(Polygon2D::New(PreparePolygon(*hole, -1)));
  return TriangulateAdvanced(*prepared, UVScale, UVOffset);
}

PointListPtr PolygonTriangulator2D::PreparePolygon(Polygon2D& polygon, float multiplier) {
  // Must precede the offset: which side counts as inwards depends on the winding. With multiplier
  // 1, corner (0, 1) of the clockwise unit square moves to about (0.001, 0.999).
  polygon.Normalize();
  const PointList& points = *polygon.pointsList;
  auto result = std::make_shared<PointList>();
  result->reserve(points.size());
  const float d = precision * multiplier;
  const plexal::OffsetCornerOptions options{d, 100.0, false};
  const size_t n = points.size();
  // Each point takes the neighbours of its first occurrence in the list.
  for (size_t at : plexal::FirstOccurrences(points)) {
    const Vector2D& prev = *points[at == 0 ? n - 1 : at - 1];
    const Vector2D& next = *points[at + 1 == n ? 0 : at + 1];
    if (auto corner = plexal::OffsetCorner(prev, *points[at], next, options)) result->push_back(std::move(corner));
  }
  return result;
}

std::shared_ptr<engine::Mesh> PolygonTriangulator2D::TriangulateAdvanced(Polygon2D& polygon, engine::Vec2 UVScale,
                                                                         engine::Vec2 UVOffset) {
  // Must run before the outline is copied, so that positions and texture coordinates are made from
  // the same points. Holes are not thinned.
  RemoveClosePoints(polygon);

  TriangulationWrapper::Polygon record;
  record.outside = ToSinglePrecision(*polygon.pointsList);
  record.outsideUVs = PlanarUVs(record.outside, UVScale, UVOffset);
  record.holes.reserve(polygon.holesList->size());
  for (const auto& hole : *polygon.holesList) {
    record.holes.push_back(ToSinglePrecision(*hole->pointsList));
    // Pushed in step with the hole just added, so holes and holesUVs share their indices.
    record.holesUVs.push_back(PlanarUVs(record.holes.back(), UVScale, UVOffset));
  }
  return TriangulationWrapper::CreateMesh(record);
}
