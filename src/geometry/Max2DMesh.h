#pragma once
// Textured line meshes built from segments, joined into one mesh and queued for drawing.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "geometry/Mesh2DTriangle.h"
#include "geometry/Pair2D.h"

namespace engine {
class Material;
class Mesh;
class Transform;
}  // namespace engine

class Max2DMesh {
 public:
  enum class LineType { Default = 0, Legacy = 1 };
  // Kit-wide; Legacy builds lines without compensating the transform's scale.
  static inline LineType lineType = LineType::Default;

  // One thick segment of width lineWidth / 3 as three sections of two triangles each: the
  // body (texture u 1/3..2/3), the end past A and the end past B (u 0 at the outer tip).
  // Offsets are divided by the transform's local scale, so the stroke keeps its width in
  // world space; v is 1 on the left of the direction from B to A.
  static Mesh2DTriangle CreateLine(const Pair2D& pair, const engine::Transform& transform, float lineWidth, float z);

  // One mesh of all records' vertices and texture coordinates in list order, indexed
  // 0, 1, 2, ... (bounds are not recalculated).
  static std::shared_ptr<engine::Mesh> ExportMesh(const std::vector<Mesh2DTriangle>& trianglesList);

  // Queues `mesh` for this frame's rendering on the default layer, its vertices taken as
  // world positions. A missing mesh or material draws nothing.
  static void Draw(const engine::Ref<engine::Mesh>& mesh, const engine::Ref<engine::Material>& material);
};
