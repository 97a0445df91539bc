#pragma once
// Cleaning closed paths before they become physics shapes.
#include "engine/shape/PathGeometry.h"

namespace engine {

// Removes, until none is left: corners closer than minDistance to the previous kept corner
// (the closing edge from the last corner to the first included), corners that lie on the
// line through their neighbours (within 5% of minDistance; zero-width spikes included),
// and non-finite corners. The result may have fewer than 3 corners; the caller decides.
Path CleanClosedPath(const Path& path, float minDistance);

}  // namespace engine
