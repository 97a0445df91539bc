#pragma once
// The draws one renderer makes through RenderContext::Draw, kept instead of drawn: to be
// told apart from another frame's by a hash of everything that decides their pixels, and
// drawn later with the very same calls.
#include <cstdint>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace engine {

class WorldDraws {
 public:
  void Clear();
  void Add(const Mat4& clipFromWorld, std::span<const WorldVertex> vertices, std::span<const uint32_t> indices,
           const DrawState& state);
  // Draws them in order, as RenderContext::Draw would have.
  void Replay(Rasterizer& raster, const PixelRect& viewport) const;
  // Of the matrices, corners, indices, states and the textures' identities, pixel states,
  // sizes and sampling modes.
  uint64_t Hash() const;

 private:
  struct Call {
    Mat4 clipFromWorld;
    DrawState state;
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };
  std::vector<Call> calls_;
  std::vector<WorldVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
