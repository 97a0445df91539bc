#pragma once
// Draws the Tilemap on the same object: each tile's sprite with its pivot at the tile anchor
// of its cell, tinted by the tilemap's colour, in the order the tiles were placed.
#include "engine/render/LocalMeshRenderer.h"
#include "engine/render/Tilemap.h"

namespace engine {

class TilemapRenderer : public LocalMeshRenderer {
  ENGINE_TYPE(TilemapRenderer, LocalMeshRenderer)

 public:
  bool HasBounds() const override;
  Bounds bounds() const override;
  void Render(RenderContext& context) override;
};

}  // namespace engine
