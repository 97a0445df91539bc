#pragma once
// Convex pieces of a polygon with holes: ear-clipped triangles merged by Hertel-Mehlhorn.
#include <vector>

#include "engine/shape/EarClipTriangulator.h"

namespace engine {

struct ConvexDecomposition {
  std::vector<Path> pieces;  // convex, counter-clockwise, each at most maxVertices corners
  Triangulation triangulation;  // what the pieces were merged from (for its diagnostics)
};

// Merges the triangles of `shape` across shared edges while the union stays convex (corners
// turning by less than a hair's breadth the wrong way count as straight and are dropped) and
// has at most maxVertices corners. Pieces together cover exactly the triangles' area.
ConvexDecomposition DecomposeConvex(const OutlineShape& shape, int maxVertices);

}  // namespace engine
