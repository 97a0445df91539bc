#pragma once
// A texture that cameras and the rasteriser draw into.
#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  RenderTexture() = default;
  RenderTexture(int width, int height, bool depth = false) : Texture(width, height), hasDepth(depth) {}

  // Whether the target asks for a depth buffer. Drawing is ordered by call order; the flag is
  // kept so that set-ups which ask for one read it back as they set it.
  bool hasDepth = false;
};

}  // namespace engine
