/*
 * Splits a closed corner list into two chains at corner 0 and the corner farthest from it, marks
 * the corners that each chain needs, and copies the marked ones out in their original order. Both
 * chains share one array of marks and one stack of index pairs, which takes the place of
 * recursion, so a long path cannot exhaust the call stack.
 */
#include "engine/physics/PathSimplifier.h"

#include "engine/shape/PathGeometry.h"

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
    // Steps from a to b, wrapping past the end: with n = 10, a = 7 and b = 0 this gives 3, so
    // corners 8 and 9 are tested.
    const size_t span = (b + n - a) % n;
    if (span < 2) continue;
    double worst = -1;
    size_t worstIndex = a;
    for (size_t s = 1; s < span; ++s) {
      const size_t i = (a + s) % n;
      const double d = SquaredSegmentDistance(path[i], path[a], path[b]);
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
  // The negated comparison also catches a NaN tolerance.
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
