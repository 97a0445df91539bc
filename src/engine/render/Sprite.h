#pragma once
// A sprite: a rectangle of a texture, a pivot and a scale (texels per world unit). Its local
// frame has the pivot at the origin; one world unit is `pixelsPerUnit` texels.
// Record assets: {"type": "Sprite", "texture": "art/sheet.png", "rect": [0, 0, 64, 64],
// "pivot": [0.5, 0.5], "pixelsPerUnit": 100}. Pictures (.png, .svg) load as sprites directly
// (see SpriteImport.h).
#include <cstdint>
#include <memory>

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

namespace engine {

// How the sprite's mesh is cut: the whole rectangle, or tightly around opaque texels. Only
// full rectangles are drawn; the tight kind is accepted and drawn as a full rectangle.
enum class SpriteMeshType : uint8_t { FullRect, Tight };

class Sprite : public Object {
  ENGINE_TYPE(Sprite, Object)

 public:
  // A sprite of `rect` (texels) of `texture`, with the pivot given relative to the rectangle
  // (0..1). A missing texture gives null; a rectangle outside the texture is clipped to it
  // (an empty one becomes the whole texture), and a scale of 0 or less becomes 100, each with
  // a logged error.
  static std::shared_ptr<Sprite> Create(Ref<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, uint32_t extrude = 1,
                                        SpriteMeshType meshType = SpriteMeshType::Tight);
  // The whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> FromTexture(Ref<Texture> texture, float pixelsPerUnit = 100.0f);

  Ref<Texture> texture;
  Rect rect;                         // texels of `texture`
  Vec2 pivot{0.5f, 0.5f};            // relative to `rect`: (0, 0) bottom-left, (1, 1) top-right
  float pixelsPerUnit = 100.0f;
  uint32_t extrude = 1;              // texels added around a tight mesh (kept for callers)
  SpriteMeshType meshType = SpriteMeshType::Tight;

  // The pivot in texels from the rectangle's bottom-left corner.
  Vec2 pivotPixels() const { return {pivot.x * rect.width, pivot.y * rect.height}; }
  // Size in world units.
  Vec2 size() const;
  // Box of the picture in its local frame (z extent 0).
  Bounds bounds() const;
  // Corners in the local frame, counter-clockwise from the bottom-left, and their texture
  // coordinates.
  void GetQuad(Vec2 (&positions)[4], Vec2 (&uvs)[4]) const;
};

}  // namespace engine
