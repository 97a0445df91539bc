#pragma once
// What a renderer draws with while a camera renders: the camera's target and rasteriser, its
// matrices and its viewport in target pixels.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace engine {

class Camera;
class Material;
class WorldDraws;

struct RenderContext {
  Rasterizer& raster;
  Texture& target;
  const Camera& camera;
  // Projection times view, depth planes included (immediate mode and queued meshes).
  Mat4 clipFromWorld;
  // The same with depth ignored: renderers are kept or dropped whole by their depth.
  Mat4 flatClipFromWorld;
  PixelRect viewport;

  // Draws indexed world-space triangles with `material`: vertex colours are tinted by the
  // material, `texture` replaces its main texture when given, and the main texture's offset
  // and scale apply when `transformUv` is set. `flat` ignores depth (renderers), otherwise the
  // near and far planes cut the triangles (immediate mode, queued meshes).
  void Draw(std::span<const WorldVertex> vertices, std::span<const uint32_t> indices, const Material& material,
            const Texture* texture = nullptr, bool transformUv = false, bool flat = true);

  std::vector<WorldVertex> scratch;  // reused between draws
  // When set, Draw keeps its triangles here instead of drawing them.
  WorldDraws* record = nullptr;
};

}  // namespace engine
