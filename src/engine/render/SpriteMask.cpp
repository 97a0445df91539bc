/*
 * Places a mask's sprite in the world, giving its box and textured corners through the object's
 * transform.
 */
#include "engine/render/SpriteMask.h"

#include "engine/render/Renderer.h"

namespace engine {

ENGINE_REGISTER(SpriteMask) {
  r.Field("sprite", &SpriteMask::sprite);
  r.Field("alphaCutoff", &SpriteMask::alphaCutoff);
}

Bounds SpriteMask::bounds() const {
  if (!HasBounds()) return {transform().position(), {}};
  return TransformBounds(sprite->bounds(), transform().localToWorldMatrix());
}

// Needs HasBounds() to be true, as the sprite is used without a check. The white vertex colour
// leaves texels unchanged.
void SpriteMask::GetWorldQuad(WorldVertex (&corners)[4]) const {
  Vec2 pos[4], uv[4];
  sprite->GetQuad(pos, uv);
  const Mat4 m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = {m.MapPoint({pos[i].x, pos[i].y, 0}), uv[i], Color::White()};
}

}  // namespace engine
