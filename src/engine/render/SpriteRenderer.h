#pragma once
// Draws a sprite at its object's transform, tinted, optionally mirrored about its pivot, and
// optionally shown only inside or only outside sprite masks.
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_TYPE(SpriteRenderer, Renderer)

 public:
  Ref<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  bool HasBounds() const override { return sprite.get() && sprite->texture.get(); }
  Bounds bounds() const override;
  SpriteMaskInteraction spriteMaskInteraction() const override { return maskInteraction; }
  void Render(RenderContext& context) override;
  // An opaque picture, untinted by alpha and drawn with a blend that keeps opaque texels,
  // whose quad holds the whole viewport with a pixel to spare.
  bool HidesView(const RenderContext& context) const override;

  // The four corners in world space, counter-clockwise from the sprite's bottom-left (before
  // flipping), with their texture coordinates.
  void GetWorldQuad(WorldVertex (&corners)[4]) const;
};

}  // namespace engine
