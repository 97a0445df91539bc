/*
 * Converts cut shapes and polygons into world-space line meshes, one line per outline edge. The
 * two cut variants let LinearCut or ComplexCut compute the outline and share OutlineMesh, while
 * the polygon variant builds its shortened strokes itself. All paths collect line records and join
 * them with ExportMesh at the end.
 */
#include "destruction/FractaVisualsMesh.h"

#include <vector>

#include "engine/render/Mesh.h"
#include "geometry/ComplexCut.h"
#include "geometry/LinearCut.h"
#include "geometry/Max2DMesh.h"

using namespace engine;

namespace {

std::shared_ptr<Mesh> OutlineMesh(const PointListPtr& outline, const Transform& transform, float lineWidth,
                                  float zPosition) {
  std::vector<Mesh2DTriangle> lines;
  // An outline that is null or has fewer than two points has no edge, so ExportMesh gets an empty
  // list.
  if (outline && outline->size() >= 2)
    for (const Pair2D& edge : Pair2D::GetList(*outline, true))
      lines.push_back(Max2DMesh::CreateLine(edge, transform, lineWidth, zPosition));
  return Max2DMesh::ExportMesh(lines);
}

}  // namespace

std::shared_ptr<Mesh> FractaVisualsMesh::GenerateLinearCutMesh(const Pair2DPtr& linearPair, float cutSize,
                                                               const Transform& transform, float lineWidth,
                                                               float zPosition) {
  return OutlineMesh(LinearCut::Create(linearPair, cutSize).GetPointsList(1), transform, lineWidth, zPosition);
}

std::shared_ptr<Mesh> FractaVisualsMesh::GenerateComplexCutMesh(const PointListPtr& complexSlicerPointsList,
                                                                float cutSize, const Transform& transform,
                                                                float lineWidth, float zPosition) {
  return OutlineMesh(ComplexCut::Create(complexSlicerPointsList, cutSize).GetPointsList(1), transform, lineWidth,
                     zPosition);
}

std::shared_ptr<Mesh> FractaVisualsMesh::GenerateComplexMesh(const PointList& complexSlicerPointsList,
                                                             const Transform& transform, float lineWidth,
                                                             float minVertexDistance, float zPosition, float,
                                                             float, float vertexSpace) {
  std::vector<Mesh2DTriangle> lines;
  if (complexSlicerPointsList.size() >= 2) {
    PointList closed = complexSlicerPointsList;
    // Repeating the first point adds the closing edge: a triangle becomes four points and so three
    // pairs, which is why GetList is told not to close the list again.
    closed.push_back(complexSlicerPointsList.front());
    const double gap = double(minVertexDistance) * double(vertexSpace);
    for (const Pair2D& edge : Pair2D::GetList(closed, false)) {
      const double rot = Vector2D::Atan2(*edge.A, *edge.B);  // direction from B to A
      // Push moves a point in place, so the ends are copied to leave the edge's own points where
      // they are.
      Vector2DPtr a = edge.A->Copy();
      Vector2DPtr b = edge.B->Copy();
      // As rot points from B to A, a negative push moves A towards B and a positive one moves B
      // towards A. With a gap of 1 * 0.25, an edge from (0,0) to (4,0) is drawn from (0.25,0) to
      // (3.75,0).
      a->Push(rot, -gap);
      b->Push(rot, gap);
      lines.push_back(Max2DMesh::CreateLine(Pair2D(a, b), transform, lineWidth, zPosition));
    }
  }
  return Max2DMesh::ExportMesh(lines);
}
