#pragma once
// Finding and undoing edges of closed paths that cross each other.
#include <vector>

#include "engine/shape/OutlineShape.h"

namespace engine {

// True when two edges of the shape (outer boundary and holes together) cross properly, each
// passing through the other's interior. Edges that merely touch (a shared corner, a corner
// lying on another edge, collinear overlaps) do not count. Sweeps the edges along x, so
// shapes with few edges over any one x are fast.
bool HasCrossingEdges(const OutlineShape& shape);
// The same for a single closed path; with a clearance, two edges that are not neighbours
// also count when they come closer than it (touching included).
bool PathCrossesItself(const Path& path, float clearance = 0);

// Splits a path that crosses itself at each crossing point into loops that do not, e.g. a
// figure eight into its two lobes. Every loop is cleaned with CleanClosedPath(minDistance);
// loops left with fewer than 3 corners or no area are dropped. A path that does not cross
// itself comes back alone (cleaned). Loops keep the direction in which the path ran through
// them, so a lobe wound the other way comes back reversed. `crossings`, when given, is
// increased by the number of crossings found.
std::vector<Path> SplitAtSelfCrossings(const Path& path, float minDistance, int* crossings = nullptr);

}  // namespace engine
