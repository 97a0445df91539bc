/*
 * Records triangles in one flat vertex array, cut into batches by state. A state change takes
 * effect only when geometry is next added, so unused states leave no batch; clearing keeps the
 * current state.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
  vertices_.clear();
  batches_.clear();
}

void DrawList::SetState(const DrawState& state) { state_ = state; }

DrawList::Batch& DrawList::CurrentBatch() {
  // Call before inserting vertices: a new batch takes the array's present end as its first vertex.
  if (batches_.empty() || !(batches_.back().state == state_)) {
    batches_.push_back({state_, uint32_t(vertices_.size()), 0});
  }
  return batches_.back();
}

void DrawList::AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  Batch& batch = CurrentBatch();
  vertices_.insert(vertices_.end(), {a, b, c});
  batch.vertexCount += 3;
}

void DrawList::AddQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                       const RasterVertex& d) {
  Batch& batch = CurrentBatch();
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  batch.vertexCount += 6;
}

void DrawList::AddIndexed(std::span<const RasterVertex> vertices, std::span<const uint32_t> indices) {
  Batch& batch = CurrentBatch();
  // One or two leftover indices are ignored: 7 indices give 2 triangles.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    vertices_.insert(vertices_.end(), {vertices[a], vertices[b], vertices[c]});
    batch.vertexCount += 3;
  }
}

}  // namespace engine
