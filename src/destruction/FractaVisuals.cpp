/*
 * Turns the outline of a gesture into a border mesh and a line mesh, then queues them with
 * materials of its own. Initialize has to run before Draw, since it makes the material copies that
 * Draw tints, and a Generate call has to fill the meshes first. The Generate methods take both
 * widths and depths from the same fields, so border and line stay aligned; visualScale also
 * enlarges the cut size itself.
 */
#include "destruction/FractaVisuals.h"

#include "destruction/FractaVisualsMesh.h"
#include "geometry/Max2D.h"

using namespace engine;

ENGINE_REGISTER_STRUCT(FractaVisuals) {
  EnumNames::Register(typeid(Max2DMesh::LineType), {"Default", "Legacy"});
  r.Field("lineType", &FractaVisuals::lineType);
  r.Field("drawVisuals", &FractaVisuals::drawVisuals);
  r.Field("visualScale", &FractaVisuals::visualScale);
  r.Field("lineWidth", &FractaVisuals::lineWidth);
  r.Field("lineEndWidth", &FractaVisuals::lineEndWidth);
  r.Field("zPosition", &FractaVisuals::zPosition);
  r.Field("destructionColor", &FractaVisuals::destructionColor);
  r.Field("lineBorder", &FractaVisuals::lineBorder);
  r.Field("lineEndSize", &FractaVisuals::lineEndSize);
  r.Field("vertexSpace", &FractaVisuals::vertexSpace);
  r.Field("borderScale", &FractaVisuals::borderScale);
  r.Field("minVertexDistance", &FractaVisuals::minVertexDistance);
}

namespace {
// Smaller z is nearer the camera: with zPosition 0 the border lies at -0.001 and the line at
// -0.002, so the line covers the middle of the wider border.
constexpr float kBorderDepth = 0.001f;
constexpr float kLineDepth = 0.002f;

// Clones the material so that the colours written in Draw do not reach the shared one; a null
// source gives a null copy.
Ref<Material> CopyOf(const Ref<Material>& m) { return m ? Ref<Material>(m->Clone()) : Ref<Material>(); }
}  // namespace

void FractaVisuals::Initialize() {
  Max2D::Check();
  lineMaterial = CopyOf(Max2D::lineMaterial);
  lineMaterialBorder = CopyOf(Max2D::lineMaterial);
  lineLegacyMaterial = CopyOf(Max2D::lineLegacyMaterial);
}

// The border and the main line of one cut outline; `build(width, depth)` makes one mesh.
template <class Build>
static void GenerateCutPair(FractaVisuals& v, Build&& build) {
  v.meshBorder = build(v.visualScale * v.lineWidth * v.borderScale, v.zPosition - kBorderDepth);
  v.mesh = build(v.visualScale * v.lineWidth, v.zPosition - kLineDepth);
}

void FractaVisuals::GenerateLinearCutMesh(const Pair2DPtr& linearPair, float cutSize, const Transform& transform) {
  const float size = visualScale * cutSize;
  GenerateCutPair(*this, [&](float width, float z) {
    return FractaVisualsMesh::GenerateLinearCutMesh(linearPair, size, transform, width, z);
  });
}

void FractaVisuals::GenerateComplexCutMesh(const PointListPtr& pointsList, float cutSize, const Transform& transform) {
  const float size = visualScale * cutSize;
  GenerateCutPair(*this, [&](float width, float z) {
    return FractaVisualsMesh::GenerateComplexCutMesh(pointsList, size, transform, width, z);
  });
}

void FractaVisuals::GenerateComplexMesh(const PointList& points, const Transform& transform) {
  const float v = visualScale;
  meshBorder = FractaVisualsMesh::GenerateComplexMesh(points, transform, lineWidth * v * borderScale,
                                                       minVertexDistance, zPosition - kBorderDepth, 1, lineEndWidth,
                                                       vertexSpace);
  mesh = FractaVisualsMesh::GenerateComplexMesh(points, transform, lineWidth * v, minVertexDistance,
                                                 zPosition - kLineDepth, 1, lineEndWidth, vertexSpace);
}

void FractaVisuals::Draw() {
  if (lineType == Max2DMesh::LineType::Legacy) {
    if (lineLegacyMaterial) lineLegacyMaterial->emissionColor = destructionColor;
    Max2DMesh::Draw(mesh, lineLegacyMaterial);
    return;
  }
  if (lineBorder && meshBorder) {
    // The border needs its own clone because the draws are only queued: with one shared material
    // both meshes would take the colour set last.
    if (lineMaterialBorder) lineMaterialBorder->emissionColor = Color::Black();
    Max2DMesh::Draw(meshBorder, lineMaterialBorder);
  }
  if (lineMaterial) lineMaterial->emissionColor = destructionColor;
  Max2DMesh::Draw(mesh, lineMaterial);
}
