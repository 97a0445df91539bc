#pragma once
// What the interactive controller shows while a gesture is under way: a pair of line
// meshes around the cut's or the polygon's outline, a wide black border line and, 0.001
// nearer the camera, a line `borderScale` times narrower in `destructionColor`. Each
// Generate call replaces the pair; Draw queues it for the current frame only.
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "geometry/Max2DMesh.h"
#include "geometry/Pair2D.h"
#include "geometry/Vector2D.h"

namespace engine {
class Transform;
}

class FractaVisuals {
 public:
  ENGINE_STRUCT(FractaVisuals)

  Max2DMesh::LineType lineType = Max2DMesh::LineType::Default;  // Legacy: legacy material, no border
  bool drawVisuals = true;
  float visualScale = 1;  // scales line widths, cut sizes and stroke spacing
  float lineWidth = 1;
  float lineEndWidth = 1;  // end markers; these previews have none
  float zPosition = 0;
  engine::Color destructionColor = engine::Color::White();
  bool lineBorder = true;
  float lineEndSize = 0.5f;  // end markers; these previews have none
  float vertexSpace = 0.25f;
  float borderScale = 2;
  float minVertexDistance = 1;
  engine::Ref<engine::Mesh> mesh;
  engine::Ref<engine::Mesh> meshBorder;
  engine::Ref<engine::Material> lineMaterial;
  engine::Ref<engine::Material> lineMaterialBorder;
  engine::Ref<engine::Material> lineLegacyMaterial;

  // Makes the kit's shared materials and takes private copies of them.
  void Initialize();
  void GenerateLinearCutMesh(const Pair2DPtr& linearPair, float cutSize, const engine::Transform& transform);
  void GenerateComplexCutMesh(const PointListPtr& pointsList, float cutSize, const engine::Transform& transform);
  void GenerateComplexMesh(const PointList& points, const engine::Transform& transform);
  void Draw();
};
