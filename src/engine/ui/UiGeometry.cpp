/*
 * Builds the triangle lists that elements pass to UiDrawContext. Each shape is described in
 * fractions of its rectangle, and At turns one fraction into both a position and a texture
 * coordinate, so cutting a shape cuts its picture alike. The builders only append, so a caller
 * that reuses a buffer clears it first.
 */
#include "engine/ui/UiGeometry.h"

#include <cmath>

namespace engine::UiGeometry {
namespace {

UiVertex At(const Rect& rect, const Rect& uv, float u, float v) {
  return {{rect.x + rect.width * u, rect.y + rect.height * v}, {uv.x + uv.width * u, uv.y + uv.height * v}};
}

void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, std::vector<UiVertex>& out) {
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

// The point where a ray from the centre of the square [-1, 1]² at `degrees` leaves it,
// as 0..1 coordinates of the square.
Vec2 SquareEdgePoint(float degrees) {
  float a = degrees * kDeg2Rad;
  float c = std::cos(a), s = std::sin(a);
  // Dividing by the larger component stretches the direction to the square's edge: 45 degrees
  // gives the corner (1, 1), 90 degrees gives (0.5, 1).
  float m = std::max(std::fabs(c), std::fabs(s));
  return {0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m};
}

}  // namespace

void AddQuad(const Rect& rect, const Rect& uv, std::vector<UiVertex>& out) {
  // The corners go round in order from (0, 0), so both triangles turn the same way and share the
  // diagonal a to c.
  UiVertex a = At(rect, uv, 0, 0), b = At(rect, uv, 0, 1), c = At(rect, uv, 1, 1), d = At(rect, uv, 1, 0);
  AddTriangle(a, b, c, out);
  AddTriangle(a, c, d, out);
}

void AddSliced(const Rect& rect, const Rect& uv, Vec2 border, Vec2 uvBorder, std::vector<UiVertex>& out) {
  // A border of 20 on a width of 30 becomes 15, which leaves no middle column. `uvBorder` is not
  // reduced, so the corners then show their whole picture, squeezed.
  border.x = std::clamp(border.x, 0.0f, std::fabs(rect.width) * 0.5f);
  border.y = std::clamp(border.y, 0.0f, std::fabs(rect.height) * 0.5f);
  const float xs[4] = {rect.x, rect.x + border.x, rect.xMax() - border.x, rect.xMax()};
  const float ys[4] = {rect.y, rect.y + border.y, rect.yMax() - border.y, rect.yMax()};
  const float us[4] = {uv.x, uv.x + uvBorder.x, uv.xMax() - uvBorder.x, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + uvBorder.y, uv.yMax() - uvBorder.y, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] == xs[i] || ys[j + 1] == ys[j]) continue;
      AddQuad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]},
              out);
    }
}

void AddFilled(const Rect& rect, const Rect& uv, FillMethod method, int origin, bool clockwise, float amount,
               std::vector<UiVertex>& out) {
  // A NaN or infinite amount counts as empty.
  amount = std::isfinite(amount) ? math::ClampUnit(amount) : 0.0f;
  if (amount <= 0) return;
  if (amount >= 1) {
    AddQuad(rect, uv, out);
    return;
  }
  switch (method) {
    case FillMethod::Horizontal: {
      // From the right with amount 0.25, u0 is 0.75: the last quarter of the rectangle shows the
      // last quarter of the picture.
      float u0 = origin == 1 ? 1 - amount : 0;
      AddQuad({rect.x + rect.width * u0, rect.y, rect.width * amount, rect.height},
              {uv.x + uv.width * u0, uv.y, uv.width * amount, uv.height}, out);
      return;
    }
    case FillMethod::Vertical: {
      float v0 = origin == 1 ? 1 - amount : 0;
      AddQuad({rect.x, rect.y + rect.height * v0, rect.width, rect.height * amount},
              {uv.x, uv.y + uv.height * v0, uv.width, uv.height * amount}, out);
      return;
    }
    case FillMethod::Radial360: {
      static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      // The double remainder brings negative origins into range too: -1 becomes 3.
      float start = kStart[((origin % 4) + 4) % 4];
      float dir = clockwise ? -1.0f : 1.0f;
      float sweep = amount * 360.0f;
      // Sweep positions of the boundary points: the start, every square corner passed, the end.
      std::vector<float> steps{0};
      // Sweep from the start to the first corner. Corners lie at 45 degrees plus multiples of 90,
      // so each of these starts gives 45 in either direction. Half a fill then has steps 0, 45,
      // 135 and 180, which makes three triangles.
      float first = std::fmod(dir * (45.0f - start), 90.0f);
      if (first < 0) first += 90.0f;
      // A corner exactly at the end of the sweep is left to the push below, which avoids an empty
      // triangle.
      for (float s = first; s < sweep; s += 90.0f)
        if (s > 0) steps.push_back(s);
      steps.push_back(sweep);
      UiVertex centre = At(rect, uv, 0.5f, 0.5f);
      for (size_t i = 0; i + 1 < steps.size(); ++i) {
        Vec2 p = SquareEdgePoint(start + dir * steps[i]);
        Vec2 q = SquareEdgePoint(start + dir * steps[i + 1]);
        AddTriangle(centre, At(rect, uv, p.x, p.y), At(rect, uv, q.x, q.y), out);
      }
      return;
    }
  }
}

Rect FitAspect(const Rect& rect, float width, float height) {
  // Sizes without a usable ratio give the rectangle back unchanged.
  if (width <= 0 || height <= 0 || rect.width == 0 || rect.height == 0) return rect;
  float ratio = width / height;
  // A square picture in 200 by 100 becomes 100 by 100, moved 50 to the right.
  if (rect.width / rect.height > ratio) {
    float w = rect.height * ratio;
    return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
  }
  float h = rect.width / ratio;
  return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
}

}  // namespace engine::UiGeometry
