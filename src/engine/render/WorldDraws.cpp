/*
 * Draw calls are packed into three shared arrays: Add appends, Replay issues the calls again in
 * the order added, and Hash folds the same data into one number.
 */
#include "engine/render/WorldDraws.h"

#include "engine/render/DrawHash.h"

namespace engine {

void WorldDraws::Clear() {
  calls_.clear();
  vertices_.clear();
  indices_.clear();
}

void WorldDraws::Add(const Mat4& clipFromWorld, std::span<const WorldVertex> vertices,
                     std::span<const uint32_t> indices, const DrawState& state) {
  // The record comes before the arrays grow, because their sizes are then where this call begins:
  // after 4 vertices and 6 indices it starts at 4 and 6. Indices stay relative to the call's own
  // vertices.
  calls_.push_back({clipFromWorld, state, uint32_t(vertices_.size()), uint32_t(vertices.size()),
                    uint32_t(indices_.size()), uint32_t(indices.size())});
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
}

void WorldDraws::Replay(Rasterizer& raster, const PixelRect& viewport) const {
  for (const Call& c : calls_)
    raster.DrawWorldIndexed(c.clipFromWorld, viewport, {vertices_.data() + c.firstVertex, c.vertexCount},
                            {indices_.data() + c.firstIndex, c.indexCount}, c.state);
}

uint64_t WorldDraws::Hash() const {
  uint64_t h = DrawHash::kStart;
  for (const Call& c : calls_) {
    h = DrawHash::Words(DrawHash::State(h, c.state), c.clipFromWorld.m, sizeof(c.clipFromWorld.m));
    h = DrawHash::Words(h, vertices_.data() + c.firstVertex, size_t(c.vertexCount) * sizeof(WorldVertex));
    h = DrawHash::Words(h, indices_.data() + c.firstIndex, size_t(c.indexCount) * sizeof(uint32_t));
  }
  return h;
}

}  // namespace engine
