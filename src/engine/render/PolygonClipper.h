#pragma once
// Clips a convex polygon with interpolated attributes against half-spaces
// (Sutherland–Hodgman). Used for the near and far planes of the matrix path and for the
// guard band that keeps pixel coordinates within the rasteriser's fixed-point range.
#include <vector>

namespace engine::raster {

struct ClipVertex {
  double x = 0, y = 0, z = 0, w = 1;
  double u = 0, v = 0;
  double r = 1, g = 1, b = 1, a = 1;
};

// Keeps the part where a·x + b·y + c·z + d·w + e ≥ 0.
struct ClipPlane {
  double a = 0, b = 0, c = 0, d = 0, e = 0;
  double Distance(const ClipVertex& p) const { return a * p.x + b * p.y + c * p.z + d * p.w + e; }
};

// Clips `polygon` in place against every plane in turn; it may end with fewer than three
// vertices (nothing left).
void ClipPolygon(std::vector<ClipVertex>& polygon, const ClipPlane* planes, int planeCount,
                 std::vector<ClipVertex>& scratch);

}  // namespace engine::raster
