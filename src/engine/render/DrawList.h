#pragma once
// A recorded batch of triangles in target pixels, drawn later in recording order by
// `Rasterizer::Submit`.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawState.h"

namespace engine {

// A corner of a triangle: position in target pixels (x right, y up, (0, 0) the bottom-left
// corner of the bottom-left pixel; pixel centres at half-integers), texture coordinate and tint.
struct RasterVertex {
  Vec2 pos;
  Vec2 uv;
  Color color = Color::White();
};

class DrawList {
 public:
  // A run of consecutive triangles sharing one state: vertices [first, first + count).
  struct Batch {
    DrawState state;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
  };

  void Clear();
  // Triangles added from now on use `state`.
  void SetState(const DrawState& state);
  void AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  // The quad a, b, c, d (in order round its edge) as the triangles (a, b, c) and (a, c, d).
  void AddQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d);
  // Triangles given by every three indices into `vertices`; indices out of range drop their
  // triangle.
  void AddIndexed(std::span<const RasterVertex> vertices, std::span<const uint32_t> indices);

  bool Empty() const { return vertices_.empty(); }
  size_t TriangleCount() const { return vertices_.size() / 3; }
  const std::vector<RasterVertex>& Vertices() const { return vertices_; }
  const std::vector<Batch>& Batches() const { return batches_; }

 private:
  Batch& CurrentBatch();
  DrawState state_;
  std::vector<RasterVertex> vertices_;
  std::vector<Batch> batches_;
};

}  // namespace engine
