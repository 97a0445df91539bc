#pragma once
// A 2D affine map p -> L p + t. Colliders use it to carry their outlines from their own
// units (offset, scale, nesting under the body's object) into their body's frame.
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Affine2D {
  // L = [a c; b d]: (a, b) is the image of the x axis, (c, d) the image of the y axis.
  float a = 1, b = 0, c = 0, d = 1;
  Vec2 t{};

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
  Vec2 ApplyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  // How far the map stretches the x and y axes.
  float XScale() const { return std::sqrt(a * a + b * b); }
  float YScale() const { return std::sqrt(c * c + d * d); }

  // This map applied after `o`.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, Apply(o.t)};
  }
  // Equal within `eps` for the linear part and `eps` relative to the size of the offsets.
  bool NearlyEquals(const Affine2D& o, float eps = 1e-4f) const {
    const float te = eps * (1.0f + std::max(std::max(std::fabs(t.x), std::fabs(t.y)),
                                            std::max(std::fabs(o.t.x), std::fabs(o.t.y))));
    return std::fabs(a - o.a) <= eps && std::fabs(b - o.b) <= eps && std::fabs(c - o.c) <= eps &&
           std::fabs(d - o.d) <= eps && std::fabs(t.x - o.t.x) <= te && std::fabs(t.y - o.t.y) <= te;
  }

  static Affine2D Translation(Vec2 v) { return {1, 0, 0, 1, v}; }
  // Rotation by `radians` counter-clockwise about the origin.
  static Affine2D Rotation(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, {}};
  }
  // The inverse of the rigid motion "rotate by `radians`, then move by `position`".
  static Affine2D InverseRigid(Vec2 position, float radians) {
    Affine2D r = Rotation(-radians);
    r.t = -r.ApplyLinear(position);
    return r;
  }
  // The x/y part of a 3D local-to-world matrix (z is dropped).
  static Affine2D FromMatrix(const Mat4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], {m.m[12], m.m[13]}}; }
};

}  // namespace engine
