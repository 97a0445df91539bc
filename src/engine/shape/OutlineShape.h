#pragma once
// Grouping closed paths by nesting: which hole belongs to which outer boundary.
#include <vector>

#include "engine/shape/PathGeometry.h"

namespace engine {

// One solid region: its outer boundary (counter-clockwise) and its holes (clockwise).
struct OutlineShape {
  Path outer;
  std::vector<Path> holes;
};

// Sorts paths into shapes by how deeply each lies inside the others, whatever their winding:
// a path inside an even number of others (0, 2, ...) is an outer boundary, a path inside an
// odd number is a hole of the smallest path around it. An island inside a hole is a shape of
// its own. Outers are returned counter-clockwise and holes clockwise, reversed where needed.
// Shapes keep the order of their outer paths in the input, holes the order of theirs.
// Paths with fewer than 3 corners or no area are left out.
std::vector<OutlineShape> GroupOutlines(const std::vector<Path>& paths);

}  // namespace engine
