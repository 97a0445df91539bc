#include "engine/physics/PathCleaner.h"

#include <cmath>

namespace engine {
namespace {

// Distance from b to the line through a and c; 0 when a and c coincide.
double DistanceFromLine(Vec2 a, Vec2 b, Vec2 c) {
  const double acx = double(c.x) - a.x, acy = double(c.y) - a.y;
  const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
  const double len = std::sqrt(acx * acx + acy * acy);
  if (len == 0) return 0;  // a and c coincide: b is the tip of a spike
  return std::fabs(acx * aby - acy * abx) / len;
}

}  // namespace

Path CleanClosedPath(const Path& path, float minDistance) {
  Path points;
  points.reserve(path.size());
  for (const Vec2& p : path)
    if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);

  const double minDistance2 = double(minDistance) * minDistance;
  const double flatness = 0.05 * minDistance;
  bool changed = true;
  while (changed && points.size() >= 3) {
    changed = false;
    // Near-duplicates: keep a corner only when it is far enough from the last kept one.
    Path kept;
    kept.reserve(points.size());
    for (const Vec2& p : points) {
      if (!kept.empty() && (p - kept.back()).SqrLength() < minDistance2) {
        changed = true;
        continue;
      }
      kept.push_back(p);
    }
    while (kept.size() >= 2 && (kept.back() - kept.front()).SqrLength() < minDistance2) {
      kept.pop_back();
      changed = true;
    }
    // Corners on the line through their neighbours (straight on, or a spike turning back).
    Path straight;
    straight.reserve(kept.size());
    const size_t n = kept.size();
    for (size_t i = 0; i < n && n >= 3; ++i) {
      const Vec2 prev = straight.empty() ? kept[n - 1] : straight.back();
      const Vec2 next = kept[(i + 1) % n];
      if (DistanceFromLine(prev, kept[i], next) <= flatness) {
        changed = true;
        continue;
      }
      straight.push_back(kept[i]);
    }
    points = n >= 3 ? std::move(straight) : std::move(kept);
  }
  return points;
}

}  // namespace engine
