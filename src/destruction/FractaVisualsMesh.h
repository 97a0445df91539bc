#pragma once
// Line meshes that outline what an interactive gesture is about to erase: the rectangle of
// a straight cut, the outline of a free-hand cut, and a closed polygon drawn as separate
// strokes with a gap at every corner. One 18-vertex line record per outline edge, joined
// into one new mesh; positions are world positions at depth `zPosition`.
#include <memory>

#include "geometry/Pair2D.h"
#include "geometry/Vector2D.h"

namespace engine {
class Mesh;
class Transform;
}  // namespace engine

class FractaVisualsMesh {
 public:
  static std::shared_ptr<engine::Mesh> GenerateLinearCutMesh(const Pair2DPtr& linearPair, float cutSize,
                                                             const engine::Transform& transform, float lineWidth,
                                                             float zPosition);
  static std::shared_ptr<engine::Mesh> GenerateComplexCutMesh(const PointListPtr& complexSlicerPointsList,
                                                              float cutSize, const engine::Transform& transform,
                                                              float lineWidth, float zPosition);
  // Each edge (closing edge included) is shortened by minVertexDistance * vertexSpace at
  // both ends. `squareSize` and `lineEndWidth` are accepted for callers and have no effect.
  static std::shared_ptr<engine::Mesh> GenerateComplexMesh(const PointList& complexSlicerPointsList,
                                                           const engine::Transform& transform, float lineWidth,
                                                           float minVertexDistance, float zPosition,
                                                           float squareSize, float lineEndWidth, float vertexSpace);
};
