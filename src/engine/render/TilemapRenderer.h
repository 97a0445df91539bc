#pragma once
// Draws the Tilemap on the same object: each tile's sprite with its pivot at the tile anchor
// of its cell, tinted by the tilemap's colour, in the order the tiles were placed.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Tilemap.h"

namespace engine {

class TilemapRenderer : public Renderer {
  ENGINE_TYPE(TilemapRenderer, Renderer)

 public:
  bool HasBounds() const override;
  Bounds bounds() const override;
  void Render(RenderContext& context) override;

 private:
  std::vector<WorldVertex> vertices_;
};

}  // namespace engine
