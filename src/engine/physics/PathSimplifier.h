#pragma once
// Douglas-Peucker simplification of closed paths.
#include "engine/shape/PathGeometry.h"

namespace engine {

// Keeps the fewest corners such that every dropped corner lies within `tolerance` of the
// simplified outline. The path is split at its first corner and the corner farthest from it,
// and each half is simplified on its own. Paths of fewer than 3 corners, or a tolerance of 0
// or less, come back unchanged. The result may have fewer than 3 corners when the whole path
// is thinner than the tolerance.
Path SimplifyClosedPath(const Path& path, float tolerance);

}  // namespace engine
