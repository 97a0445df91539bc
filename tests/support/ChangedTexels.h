#pragma once
// Where two pictures of one size differ, and whether a reported rectangle holds it: the
// yardstick of the tests that check a picture's record of its changes.
#include <algorithm>
#include <vector>

#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

// The box of the texels that differ between `before` and `after`; empty when none does.
inline engine::PixelRect ChangedTexels(const std::vector<engine::Rgba8>& before, const engine::Texture& after) {
  int x0 = after.width(), y0 = after.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before[size_t(y) * size_t(after.width()) + size_t(x)] != after.GetTexel(x, y)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// True when `outer` covers `inner`; an empty `inner` is covered by anything.
inline bool Holds(const engine::PixelRect& outer, const engine::PixelRect& inner) {
  return inner.Empty() || (outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() &&
                           outer.yMax() >= inner.yMax());
}
