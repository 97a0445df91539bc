#pragma once
// What user-interface elements draw with: the rasteriser over the target (the screen
// texture; world units under a canvas are its pixels) and a scratch buffer. A context made
// with a draw list keeps the triangles there instead of drawing them (see UiLayerCache).
#include <span>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Rasterizer.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class UiDrawContext {
 public:
  explicit UiDrawContext(Texture& target) : raster_(target), target_(target) {}
  UiDrawContext(Texture& target, DrawList& record) : raster_(target), target_(target), record_(&record) {}

  Texture& target() const { return target_; }
  Rasterizer& raster() { return raster_; }

  // Triangles given in an element's own space, carried to the target by `localToWorld`,
  // tinted by `color`; without a texture they are flat `color`.
  void DrawTriangles(const Mat4& localToWorld, std::span<const UiVertex> triangles, Color color,
                     const Texture* texture);

 private:
  Rasterizer raster_;
  Texture& target_;
  DrawList* record_ = nullptr;
  std::vector<RasterVertex> scratch_;
};

}  // namespace engine
