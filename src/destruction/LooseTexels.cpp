#include "destruction/LooseTexels.h"

#include <algorithm>
#include <cstdint>
#include <utility>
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
  const int w = grown.width, h = grown.height;
  // Each texel of the grown rectangle, in its own coordinates: transparent (0), opaque and
  // not reached yet (1), known to be in a big island (2), or reached by the search numbered
  // `state`.
  std::vector<uint32_t> state(size_t(w) * size_t(h));
  const std::span<const uint32_t> texels = std::as_const(texture).Packed();
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = texels.data() + size_t(grown.y + y) * size_t(bounds.width) + size_t(grown.x);
    uint32_t* out = &state[size_t(y) * size_t(w)];
    for (int x = 0; x < w; ++x) out[x] = (row[x] >> 24) != 0;  // alpha is the packed texel's top byte
  }
  const auto onOpenEdge = [&](int x, int y) {
    if (x > 0 && y > 0 && x < w - 1 && y < h - 1) return false;
    return (x == 0 && grown.x > 0) || (y == 0 && grown.y > 0) || (x == w - 1 && grown.xMax() < bounds.xMax()) ||
           (y == h - 1 && grown.yMax() < bounds.yMax());
  };
  // A texel beside one an earlier search reached is in a big island: a small island is
  // searched whole, so that search would have reached this texel too.
  const auto besideReached = [&](int x, int y) {
    const uint32_t* at = &state[size_t(y) * size_t(w) + size_t(x)];
    if (x > 0 && at[-1] >= 2) return true;
    if (y == 0) return false;
    const uint32_t* below = at - w;
    return (x > 0 && below[-1] >= 2) || below[0] >= 2 || (x < w - 1 && below[1] >= 2);
  };
  std::vector<std::pair<int, int>> island, stack;
  int cleared = 0;
  uint32_t search = 2;
  for (int ay = area.y - grown.y; ay < area.yMax() - grown.y; ++ay) {
    for (int ax = area.x - grown.x; ax < area.xMax() - grown.x; ++ax) {
      uint32_t& at = state[size_t(ay) * size_t(w) + size_t(ax)];
      if (at != 1) continue;
      if (besideReached(ax, ay)) {
        at = 2;
        continue;
      }
      ++search;
      island.clear();
      stack.assign(1, {ax, ay});
      state[size_t(ay) * size_t(w) + size_t(ax)] = search;
      // The search stops as soon as the island is known to be big: it has `minTexels` texels,
      // reaches the open edge, or meets a texel an earlier search reached (a small island is
      // searched whole and cleared, so an earlier search that reached this one stopped as big).
      bool big = false;
      while (!stack.empty() && !big) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        island.push_back({cx, cy});
        if (onOpenEdge(cx, cy) || int(island.size() + stack.size()) >= minTexels) {
          big = true;
          break;
        }
        for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, h - 1) && !big; ++ny)
          for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, w - 1); ++nx) {
            uint32_t& s = state[size_t(ny) * size_t(w) + size_t(nx)];
            if (s == 0 || s == search) continue;
            if (s != 1) {
              big = true;
              break;
            }
            s = search;
            stack.push_back({nx, ny});
          }
      }
      if (big) continue;
      for (auto [ix, iy] : island) texture.SetTexel(grown.x + ix, grown.y + iy, Rgba8{0, 0, 0, 0});
      cleared += int(island.size());
    }
  }
  if (cleared) texture.Apply();
  return cleared;
}
