#include "engine/shape/OutlineShape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

struct PathInfo {
  double area = 0;  // absolute
  PathBounds bounds;
  int parent = -1;
  int depth = 0;
};

// Whether `inner` lies inside `outer`, by a vote over up to nine of its corners so that corners
// touching the other boundary do not decide alone.
bool LiesInside(const Path& inner, const Path& outer) {
  const size_t n = inner.size();
  const size_t samples = std::min<size_t>(n, 9);
  int in = 0, out = 0;
  for (size_t s = 0; s < samples; ++s) {
    const Vec2 p = inner[s * n / samples];
    (PointInPath(p, outer) ? in : out)++;
  }
  return in > out;
}

}  // namespace

std::vector<OutlineShape> GroupOutlines(const std::vector<Path>& paths) {
  const int count = static_cast<int>(paths.size());
  std::vector<PathInfo> info(count);
  std::vector<int> usable;
  for (int i = 0; i < count; ++i) {
    if (paths[i].size() < 3) continue;
    info[i].area = std::fabs(SignedArea(paths[i]));
    if (!(info[i].area > 0)) continue;
    info[i].bounds = BoundsOf(paths[i]);
    usable.push_back(i);
  }

  // Largest first, so that every parent has its depth before its children are visited.
  std::vector<int> bySize = usable;
  std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) { return info[a].area > info[b].area; });
  for (size_t k = 0; k < bySize.size(); ++k) {
    const int i = bySize[k];
    // The smallest larger path around this one is its parent: scan from the nearest larger.
    for (size_t m = k; m-- > 0;) {
      const int j = bySize[m];
      if (info[j].area <= info[i].area) continue;
      if (!info[j].bounds.Contains(info[i].bounds, 1e-6f)) continue;
      if (!LiesInside(paths[i], paths[j])) continue;
      info[i].parent = j;
      info[i].depth = info[j].depth + 1;
      break;
    }
  }

  std::vector<OutlineShape> shapes;
  std::vector<int> shapeOf(count, -1);
  for (int i : usable) {
    if (info[i].depth % 2 != 0) continue;
    shapeOf[i] = static_cast<int>(shapes.size());
    OutlineShape& shape = shapes.emplace_back();
    shape.outer = paths[i];
    if (SignedArea(shape.outer) < 0) std::reverse(shape.outer.begin(), shape.outer.end());
  }
  for (int i : usable) {
    if (info[i].depth % 2 == 0) continue;
    Path& hole = shapes[shapeOf[info[i].parent]].holes.emplace_back(paths[i]);
    if (SignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
  }
  return shapes;
}

}  // namespace engine
