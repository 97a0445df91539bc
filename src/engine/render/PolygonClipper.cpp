/*
 * Cuts a convex polygon by one plane after another, each pass reading `polygon`, writing `scratch`
 * and swapping the two, and stops early once fewer than three vertices remain.
 */
#include "engine/render/PolygonClipper.h"

#include <cstddef>

namespace engine::raster {

namespace {

ClipVertex Lerp(const ClipVertex& p, const ClipVertex& q, double t) {
  auto l = [t](double a, double b) { return a + (b - a) * t; };
  return {l(p.x, q.x), l(p.y, q.y), l(p.z, q.z), l(p.w, q.w), l(p.u, q.u),
          l(p.v, q.v), l(p.r, q.r), l(p.g, q.g), l(p.b, q.b), l(p.a, q.a)};
}

}  // namespace

void ClipPolygon(std::vector<ClipVertex>& polygon, const ClipPlane* planes, int planeCount,
                 std::vector<ClipVertex>& scratch) {
  for (int k = 0; k < planeCount && polygon.size() >= 3; ++k) {
    const ClipPlane& plane = planes[k];
    scratch.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
      const ClipVertex& p = polygon[i];
      const ClipVertex& q = polygon[(i + 1) % n];
      double dp = plane.Distance(p), dq = plane.Distance(q);
      if (dp >= 0) scratch.push_back(p);
      // The edge crosses the plane, so the signs differ and the divisor cannot be zero. Distances
      // 3 and -1 give t = 0.75, three quarters of the way to q.
      if ((dp >= 0) != (dq >= 0)) scratch.push_back(Lerp(p, q, dp / (dp - dq)));
    }
    polygon.swap(scratch);
  }
}

}  // namespace engine::raster
