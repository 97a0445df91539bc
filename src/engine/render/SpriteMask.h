#pragma once
// A mask made from a sprite: texels whose alpha is above `alphaCutoff` are inside it. It is
// not drawn itself; renderers that interact with masks (SpriteRenderer::maskInteraction)
// show only inside or only outside the masks that the rendering camera sees.
#include "engine/core/SceneObject.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteMask : public Behaviour {
  ENGINE_TYPE(SpriteMask, Behaviour)

 public:
  Ref<Sprite> sprite;
  float alphaCutoff = 0.2f;

  bool HasBounds() const { return sprite.get() && sprite->texture.get(); }
  Bounds bounds() const;
  // Corners in world space, counter-clockwise from the bottom-left, with texture coordinates.
  void GetWorldQuad(WorldVertex (&corners)[4]) const;
};

}  // namespace engine
