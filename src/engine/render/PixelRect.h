#pragma once
// Integer rectangle in pixels: x, y of the bottom-left pixel, width and height.
#include <algorithm>

namespace engine {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr int xMax() const { return x + width; }
  constexpr int yMax() const { return y + height; }
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  constexpr bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  constexpr bool operator==(const PixelRect&) const = default;
  // The overlap of two rectangles; empty (width or height 0) when they do not meet.
  static constexpr PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace engine
