#include "engine/physics/PathSimplifier.h"

#include "engine/shape/PathGeometry.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <utility>
#include <vector>

namespace engine {
namespace {

// Marks the corners to keep strictly between first and last (indices into a cyclic path).
void MarkKept(const Path& path, size_t first, size_t last, double tolerance2, std::vector<char>& keep,
              std::vector<std::pair<size_t, size_t>>& stack) {
  const size_t n = path.size();
  stack.clear();
  stack.emplace_back(first, last);
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    const size_t span = (b + n - a) % n;
    if (span < 2) continue;
    double worst = -1;
    size_t worstIndex = a;
    // SquaredSegmentDistance, with the segment's terms worked out once.
    const Vec2 pa = path[a], pb = path[b];
    const double abx = double(pb.x) - pa.x, aby = double(pb.y) - pa.y;
    const double len2 = abx * abx + aby * aby;
    size_t i = a + 1 == n ? 0 : a + 1;
    size_t s = 1;
#if defined(__SSE2__)
    // Two corners at a time, with the same double arithmetic (so the same ties) as one by one.
    const __m128d ax = _mm_set1_pd(pa.x), ay = _mm_set1_pd(pa.y), bx = _mm_set1_pd(abx), by = _mm_set1_pd(aby);
    const __m128d l2 = _mm_set1_pd(len2), zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    for (; s + 1 < span; s += 2) {
      const size_t j = i + 1 == n ? 0 : i + 1;
      const __m128d px = _mm_set_pd(path[j].x, path[i].x), py = _mm_set_pd(path[j].y, path[i].y);
      const __m128d apx = _mm_sub_pd(px, ax), apy = _mm_sub_pd(py, ay);
      __m128d t = len2 > 0 ? _mm_div_pd(_mm_add_pd(_mm_mul_pd(apx, bx), _mm_mul_pd(apy, by)), l2) : zero;
      t = _mm_min_pd(_mm_max_pd(t, zero), one);
      const __m128d dx = _mm_sub_pd(apx, _mm_mul_pd(t, bx)), dy = _mm_sub_pd(apy, _mm_mul_pd(t, by));
      alignas(16) double d[2];
      _mm_store_pd(d, _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
      if (d[0] > worst) {
        worst = d[0];
        worstIndex = i;
      }
      if (d[1] > worst) {
        worst = d[1];
        worstIndex = j;
      }
      i = j + 1 == n ? 0 : j + 1;
    }
#endif
    for (; s < span; ++s, i = i + 1 == n ? 0 : i + 1) {
      const double apx = double(path[i].x) - pa.x, apy = double(path[i].y) - pa.y;
      double t = len2 > 0 ? (apx * abx + apy * aby) / len2 : 0;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      const double dx = apx - t * abx, dy = apy - t * aby;
      const double d = dx * dx + dy * dy;
      if (d > worst) {
        worst = d;
        worstIndex = i;
      }
    }
    if (worst > tolerance2) {
      keep[worstIndex] = 1;
      stack.emplace_back(a, worstIndex);
      stack.emplace_back(worstIndex, b);
    }
  }
}

}  // namespace

Path SimplifyClosedPath(const Path& path, float tolerance) {
  const size_t n = path.size();
  if (n < 3 || !(tolerance > 0)) return path;

  size_t far = 0;
  double farthest = -1;
  for (size_t i = 1; i < n; ++i) {
    const double dx = double(path[i].x) - path[0].x, dy = double(path[i].y) - path[0].y;
    const double d = dx * dx + dy * dy;
    if (d > farthest) {
      farthest = d;
      far = i;
    }
  }

  std::vector<char> keep(n, 0);
  keep[0] = keep[far] = 1;
  std::vector<std::pair<size_t, size_t>> stack;
  const double tolerance2 = double(tolerance) * tolerance;
  MarkKept(path, 0, far, tolerance2, keep, stack);
  MarkKept(path, far, 0, tolerance2, keep, stack);

  Path result;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) result.push_back(path[i]);
  return result;
}

}  // namespace engine
