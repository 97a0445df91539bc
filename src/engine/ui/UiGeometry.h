#pragma once
// Triangles of user-interface pictures in an element's own space: plain, nine-sliced and
// filled (horizontal, vertical, radial) rectangles with their texture coordinates. Every
// builder appends triangles (three vertices each) to `out`.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UiVertex {
  Vec2 pos;
  Vec2 uv;
};

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

namespace UiGeometry {

// `rect` with the texture rectangle `uv` (x, y: lower-left texture coordinate).
void AddQuad(const Rect& rect, const Rect& uv, std::vector<UiVertex>& out);

// Nine pieces: the corners keep their size, the edges stretch one way, the centre both.
// `border` is the corner size in the element's units and `uvBorder` the same in texture
// coordinates (x: left and right, y: bottom and top). Borders larger than half the
// rectangle shrink to fit.
void AddSliced(const Rect& rect, const Rect& uv, Vec2 border, Vec2 uvBorder, std::vector<UiVertex>& out);

// The part of `rect` that a fill of `amount` (clamped to 0..1) shows.
//   Horizontal: origin 0 fills from the left, 1 from the right.
//   Vertical:   origin 0 from the bottom, 1 from the top.
//   Radial360:  a sweep round the centre starting at the bottom (0), right (1), top (2)
//               or left (3), clockwise or not; the angle grows evenly with the amount over
//               the rectangle taken as a square.
void AddFilled(const Rect& rect, const Rect& uv, FillMethod method, int origin, bool clockwise, float amount,
               std::vector<UiVertex>& out);

// The largest rectangle of the aspect `width / height` centred in `rect`.
Rect FitAspect(const Rect& rect, float width, float height);

}  // namespace UiGeometry
}  // namespace engine
