/*
 * Shifts three corners by the same offset and emits them in the order given, which keeps the
 * triangle's winding.
 */
#include "geometry/Max2DMatrix.h"

#include "engine/render/ImmediateDraw.h"

void Max2DMatrix::DrawTriangle(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, const Vector2D& offset, float z) {
  namespace gl = engine::ImmediateDraw;
  const engine::Vec2 o = offset.ToVector2();
  gl::Vertex(p1.x + o.x, p1.y + o.y, z);
  gl::Vertex(p2.x + o.x, p2.y + o.y, z);
  gl::Vertex(p3.x + o.x, p3.y + o.y, z);
}
