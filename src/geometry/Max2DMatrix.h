#pragma once
// Immediate-mode emission of single triangles (inside a Triangles primitive begun by the
// caller).
#include "engine/core/Math.h"
#include "geometry/Vector2D.h"

struct Max2DMatrix {
  // Emits p1 + offset, p2 + offset, p3 + offset at depth z.
  static void DrawTriangle(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, const Vector2D& offset, float z);
};
