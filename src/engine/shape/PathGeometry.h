#pragma once
// Closed polygon paths in the plane (y up) and the few measures every physics helper needs.
// A path is a list of corners; the last corner connects back to the first.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using Path = std::vector<Vec2>;

// Shoelace area: positive for counter-clockwise paths, negative for clockwise ones.
double SignedArea(const Path& path);

// Even-odd crossing test; points on the boundary may fall either way.
bool PointInPath(Vec2 point, const Path& path);

// Axis-aligned bounds of a path (min and max corners); an empty path gives a zero box.
struct PathBounds {
  Vec2 min, max;
  bool Contains(const PathBounds& inner, float slack = 0) const {
    return inner.min.x >= min.x - slack && inner.min.y >= min.y - slack && inner.max.x <= max.x + slack &&
           inner.max.y <= max.y + slack;
  }
};
PathBounds BoundsOf(const Path& path);

// True when every coordinate is finite.
bool IsFinitePath(const Path& path);

// Squared distance from `p` to the segment a-b, in double precision.
double SquaredSegmentDistance(Vec2 p, Vec2 a, Vec2 b);

}  // namespace engine
