#pragma once
// Constrained Delaunay triangulation of a polygon with holes (GEOS C API), without
// Steiner points: every triangle corner is one of the input points, with its coordinates
// unchanged.
#include <array>
#include <string>
#include <vector>

namespace plexal {

struct TriPoint {
  double x = 0;
  double y = 0;
};
using TriRing = std::vector<TriPoint>;  // implicitly closed
using TriTriangle = std::array<TriPoint, 3>;

struct TriangulationResult {
  bool ok = false;
  std::string error;                  // why it failed, when !ok
  std::vector<TriTriangle> triangles; // counter-clockwise corners
};

// Triangulates `outline` less `holes`. Holes of fewer than three points are left out.
// Refuses (ok = false) rings of fewer than three points, a polygon that is not valid
// (self-crossing rings, holes crossing the outline or each other) and any result whose
// triangles do not add up to the polygon's area. Thread-safe.
TriangulationResult TriangulateConstrained(const TriRing& outline, const std::vector<TriRing>& holes);

}  // namespace plexal
