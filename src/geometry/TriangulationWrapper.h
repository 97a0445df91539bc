#pragma once
// Hands a prepared outline with holes to the constrained Delaunay triangulator and turns
// the triangles into a mesh: one vertex per input point, positions exactly the input
// points, texture coordinates taken from the nearest input point.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "geometry/ConstrainedTriangulation.h"

namespace engine {
class Mesh;
}

class TriangulationWrapper {
 public:
  // The record handed to the triangulator.
  struct Polygon {
    std::vector<engine::Vec2> outside;                 // the outline
    std::vector<std::vector<engine::Vec2>> holes;      // one point list per hole
    std::vector<engine::Vec2> outsideUVs;              // one per `outside` point
    std::vector<std::vector<engine::Vec2>> holesUVs;   // parallel to `holes`

    // The texture coordinate of the input point nearest to `pos` (outline first, then the
    // holes in order; ties keep the earlier point). (0, 0) when there are no points.
    engine::Vec2 ClosestUV(engine::Vec2 pos) const;
  };

  // Identifies a triangulator point by its exact coordinates.
  struct PointCode {
    uint64_t x = 0, y = 0;
    bool operator==(const PointCode&) const = default;
  };
  struct PointCodeHash {
    size_t operator()(const PointCode& c) const { return std::hash<uint64_t>()(c.x * 0x9E3779B97F4A7C15ull ^ c.y); }
  };
  // What is known of an input point: its own single-precision position, the texture
  // coordinate given with it and, once met in a triangle, its vertex index.
  struct RecordedPoint {
    engine::Vec2 position;
    engine::Vec2 uv;
    bool hasUV = false;
    int vertex = -1;
  };
  using CodeToPosition = std::unordered_map<PointCode, RecordedPoint, PointCodeHash>;
  static PointCode CodeOf(const plexal::TriPoint& p);

  // The mesh of the record, or null when the triangulator refuses it (an error is logged).
  // Triangles keep the triangulator's corner order for the mirrored points, so they wind
  // clockwise in the y-up plane. A strictly convex outline without holes (an explosion's
  // round hole) is not handed to the triangulator: a fan from its first point covers it the
  // same, in a hundredth of the time.
  static std::shared_ptr<engine::Mesh> CreateMesh(const Polygon& polygon);
  // Off: every outline goes to the triangulator (the tests compare the two).
  static inline bool convexFan = true;
  // Triangulator points (x, -y) in double precision; each input point is recorded under
  // its code (with its texture coordinate from `uvs`, parallel to `points`, when given).
  // Equal points share one record, the first one.
  static plexal::TriRing ConvertPoints(const std::vector<engine::Vec2>& points, CodeToPosition& codeToPosition,
                                       const std::vector<engine::Vec2>* uvs = nullptr);
  // The first three outline points as one triangle (0, 1, 2).
  static std::shared_ptr<engine::Mesh> CreateTriangle(const Polygon& polygon);
  // A mesh with positions (x, y, 0), the triangle list and the texture coordinates (may
  // be empty); bounds recalculated.
  static std::shared_ptr<engine::Mesh> CreateMesh(const std::vector<engine::Vec2>& vertices, std::vector<int> indices,
                                                  std::vector<engine::Vec2> uv);
};
