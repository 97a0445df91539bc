#include "destruction/LooseTexels.h"

#include <algorithm>
#include <vector>

using namespace engine;

int EraseLooseTexels(Texture& texture, PixelRect area, int minTexels) {
  const PixelRect bounds = texture.Bounds();
  area = PixelRect::Intersect(area, bounds);
  if (area.Empty() || minTexels <= 1) return 0;
  // An island reaching `minTexels` texels beyond the area is not loose, so the search stays
  // inside the area grown by that much; touching the grown rectangle's edge (inside the
  // picture) means big.
  const PixelRect grown = PixelRect::Intersect(
      {area.x - minTexels, area.y - minTexels, area.width + 2 * minTexels, area.height + 2 * minTexels}, bounds);
  const auto index = [&](int x, int y) { return size_t(y - grown.y) * size_t(grown.width) + size_t(x - grown.x); };
  const auto opaque = [&](int x, int y) { return texture.GetTexel(x, y).a > 0; };
  const auto onOpenEdge = [&](int x, int y) {
    return (x == grown.x && x > 0) || (y == grown.y && y > 0) || (x == grown.xMax() - 1 && x < bounds.xMax() - 1) ||
           (y == grown.yMax() - 1 && y < bounds.yMax() - 1);
  };
  std::vector<uint8_t> seen(size_t(grown.width) * size_t(grown.height), 0);
  std::vector<std::pair<int, int>> island, stack;
  int cleared = 0;
  for (int y = area.y; y < area.yMax(); ++y) {
    for (int x = area.x; x < area.xMax(); ++x) {
      if (seen[index(x, y)] || !opaque(x, y)) continue;
      island.clear();
      stack.assign(1, {x, y});
      seen[index(x, y)] = 1;
      bool big = false;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        island.push_back({cx, cy});
        if (onOpenEdge(cx, cy)) big = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (!grown.Contains(nx, ny) || seen[index(nx, ny)] || !opaque(nx, ny)) continue;
            seen[index(nx, ny)] = 1;
            stack.push_back({nx, ny});
          }
      }
      if (big || int(island.size()) >= minTexels) continue;
      for (auto [ix, iy] : island) texture.SetTexel(ix, iy, Rgba8{0, 0, 0, 0});
      cleared += int(island.size());
    }
  }
  if (cleared) texture.Apply();
  return cleared;
}
