#include "destruction/ThinStrands.h"

#include <cstdint>
#include <utility>
#include <vector>

using namespace engine;

int EraseThinStrands(Texture& texture, PixelRect area) {
  const PixelRect bounds = texture.Bounds();
  area = PixelRect::Intersect(area, bounds);
  if (area.Empty()) return 0;
  const std::span<const uint32_t> texels = std::as_const(texture).Packed();
  // Row y of the picture, or none beyond it (clear).
  const auto row = [&](int y) -> const uint32_t* {
    return y < bounds.y || y >= bounds.yMax() ? nullptr : texels.data() + size_t(y - bounds.y) * size_t(bounds.width);
  };
  const auto solid = [&](const uint32_t* r, int x) {
    return r && x >= bounds.x && x < bounds.xMax() && (r[x - bounds.x] >> 24) != 0;  // alpha: the top byte
  };
  std::vector<std::pair<int, int>> thin;
  for (int y = area.y; y < area.yMax(); ++y) {
    const uint32_t* below = row(y - 1);
    const uint32_t* here = row(y);
    const uint32_t* above = row(y + 1);
    for (int x = area.x; x < area.xMax(); ++x) {
      if ((here[x - bounds.x] >> 24) == 0) continue;
      // The four 2 x 2 squares that hold (x, y): left or right of it, below or above it.
      const bool left = solid(here, x - 1), right = solid(here, x + 1);
      if (left && ((solid(below, x - 1) && solid(below, x)) || (solid(above, x - 1) && solid(above, x)))) continue;
      if (right && ((solid(below, x) && solid(below, x + 1)) || (solid(above, x) && solid(above, x + 1)))) continue;
      thin.push_back({x, y});
    }
  }
  for (auto [x, y] : thin) texture.SetTexel(x, y, Rgba8{0, 0, 0, 0});
  if (!thin.empty()) texture.Apply();
  return int(thin.size());
}
