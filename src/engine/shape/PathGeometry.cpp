/*
 * Stateless measures over corner lists: GroupOutlines drops and ranks paths by SignedArea, rules
 * out pairs by BoundsOf, then settles nesting with PointInPath.
 */
#include "engine/shape/PathGeometry.h"

#include <cmath>

namespace engine {

double SignedArea(const Path& path) {
  const size_t n = path.size();
  if (n < 3) return 0;
  // Relative to the first corner, to keep precision for paths far from the origin.
  const double ox = path[0].x, oy = path[0].y;
  double twice = 0;
  for (size_t i = 1; i + 1 < n; ++i) {
    const double ax = path[i].x - ox, ay = path[i].y - oy;
    const double bx = path[i + 1].x - ox, by = path[i + 1].y - oy;
    // Sums a triangle fan around the first corner. For the square (0,0), (2,0), (2,2), (0,2) the
    // two terms are 4 and 4, so the area is 4.
    twice += ax * by - ay * bx;
  }
  return twice * 0.5;
}

bool PointInPath(Vec2 point, const Path& path) {
  bool inside = false;
  const size_t n = path.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 a = path[i], b = path[j];
    // A corner level with the point counts as not above it, so a crossing at a shared corner is
    // not counted twice. Horizontal edges fail this test, which keeps the division below from
    // dividing by zero.
    if ((a.y > point.y) != (b.y > point.y)) {
      const double x = a.x + (double(point.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      if (point.x < x) inside = !inside;
    }
  }
  return inside;
}

PathBounds BoundsOf(const Path& path) {
  if (path.empty()) return {};
  PathBounds b{path[0], path[0]};
  for (const Vec2& p : path) {
    b.min.x = std::min(b.min.x, p.x);
    b.min.y = std::min(b.min.y, p.y);
    b.max.x = std::max(b.max.x, p.x);
    b.max.y = std::max(b.max.y, p.y);
  }
  return b;
}

bool IsFinitePath(const Path& path) {
  for (const Vec2& p : path)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

double SquaredSegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
  const double apx = double(p.x) - a.x, apy = double(p.y) - a.y;
  const double len2 = abx * abx + aby * aby;
  // A segment whose ends coincide has no direction; t = 0 makes the result the distance to a.
  double t = len2 > 0 ? (apx * abx + apy * aby) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double dx = apx - t * abx, dy = apy - t * aby;
  return dx * dx + dy * dy;
}

}  // namespace engine
