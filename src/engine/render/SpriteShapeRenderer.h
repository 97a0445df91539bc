#pragma once
// Draws the SpriteShapeController on the same object: the tiled fill, then the edge strip,
// tinted by `color`.
#include "engine/render/LocalMeshRenderer.h"
#include "engine/render/SpriteShapeController.h"

namespace engine {

class SpriteShapeRenderer : public LocalMeshRenderer {
  ENGINE_TYPE(SpriteShapeRenderer, LocalMeshRenderer)

 public:
  Color color = Color::White();

  // False without a controller or without a shape (fewer than three distinct points).
  bool HasBounds() const override;
  Bounds bounds() const override;
  void Render(RenderContext& context) override;
};

}  // namespace engine
