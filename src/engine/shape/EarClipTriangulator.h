#pragma once
// Ear-clipping triangulation of a polygon with holes.
#include <array>
#include <vector>

#include "engine/shape/OutlineShape.h"

namespace engine {

struct Triangulation {
  std::vector<Vec2> vertices;                // the outer corners, then each hole's corners in order
  std::vector<std::array<int, 3>> triangles; // counter-clockwise, indices into vertices
  int holesSkipped = 0;   // holes that lie outside the outer boundary (left out)
  int forcedClips = 0;    // clips made without a clean ear (self-touching or crossing input)
  bool incomplete = false; // a remainder with no convex corner was left untriangulated
};

// Triangulates `shape` (outer counter-clockwise, holes clockwise, as GroupOutlines gives them).
// Each hole is joined to the outer boundary by a bridge from its rightmost corner to a corner
// it can see to its right, then ears are clipped. Repeated and collinear corners are
// skipped. Self-touching or self-intersecting input never stalls: when no clean ear is left,
// the most convex corner is clipped anyway and the fact is counted in the result. Triangles
// use only the given corners, so their total area equals the polygon's for simple input.
Triangulation TriangulatePolygon(const OutlineShape& shape);

}  // namespace engine
