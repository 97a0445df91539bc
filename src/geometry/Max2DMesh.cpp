/*
 * Builds textured line geometry and queues it for rendering. CreateLine turns a segment into a
 * record of 18 unshared vertices, ExportMesh joins such records into one indexed mesh, and Draw
 * submits it. Vertex order alone defines the triangles until ExportMesh numbers them. The static
 * lineType is read while a line is built, so a later change leaves existing records as they were.
 */
#include "geometry/Max2DMesh.h"

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "geometry/KitConstants.h"

using plexal::kHalfPi;
using plexal::kPi;

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666666f;

struct LineCorner {
  const Vector2D& position;
  float u, v;
};

// Positions and texture coordinates are appended together, so both arrays stay equally long and
// share their indices.
void Append(Mesh2DTriangle& mesh, std::initializer_list<LineCorner> corners, float z) {
  for (const LineCorner& c : corners) {
    mesh.vertices.push_back(c.position.ToVector3(z));
    mesh.uv.push_back({c.u, c.v});
  }
}

}  // namespace

Mesh2DTriangle Max2DMesh::CreateLine(const Pair2D& pair, const engine::Transform& transform, float lineWidth,
                                     float z) {
  const double theta = static_cast<float>(Vector2D::Atan2(*pair.A, *pair.B));
  // Half of the stroke's width: lineWidth 6 gives w = 1 and a stroke 2 wide.
  const float w = lineWidth / 6.0f;
  engine::Vec2 s{1, 1};
  if (lineType != LineType::Legacy) {
    const engine::Vec3 scale = transform.localScale();
    // A local scale of 2 halves the local push, and the transform's scaling then restores it.
    s = {1.0f / scale.x, 1.0f / scale.y};
  }
  const auto pushed = [&](const Vector2D& from, double rot) {
    Vector2D p = from;
    p.Push(rot, w, s);
    return p;
  };

  const Vector2D A1 = pushed(*pair.A, theta + kHalfPi);
  const Vector2D A2 = pushed(*pair.A, theta - kHalfPi);
  const Vector2D B1 = pushed(*pair.B, theta + kHalfPi);
  const Vector2D B2 = pushed(*pair.B, theta - kHalfPi);
  // The angle points from B to A, so the A end moves on along it and the B end moves the opposite
  // way. With A = (10,0), B = (0,0) and w = 1 unscaled, A1 is (10,1), A1e (11,1), B1 (0,1) and B1e
  // (-1,1).
  const Vector2D A1e = pushed(A1, theta);
  const Vector2D A2e = pushed(A2, theta);
  const Vector2D B1e = pushed(B1, theta - kPi);
  const Vector2D B2e = pushed(B2, theta - kPi);

  Mesh2DTriangle mesh;
  mesh.vertices.reserve(18);
  mesh.uv.reserve(18);
  // Body.
  Append(mesh, {{B1, kThird, 1}, {A1, kTwoThirds, 1}, {A2, kTwoThirds, 0}}, z);
  Append(mesh, {{A2, kTwoThirds, 0}, {B2, kThird, 0}, {B1, kThird, 1}}, z);
  // End past A.
  Append(mesh, {{A1, kThird, 1}, {A1e, 0, 1}, {A2e, 0, 0}}, z);
  Append(mesh, {{A2e, 0, 0}, {A2, kThird, 0}, {A1, kThird, 1}}, z);
  // End past B.
  Append(mesh, {{B1e, 0, 1}, {B1, kThird, 1}, {B2, kThird, 0}}, z);
  Append(mesh, {{B2, kThird, 0}, {B2e, 0, 0}, {B1e, 0, 1}}, z);
  return mesh;
}

std::shared_ptr<engine::Mesh> Max2DMesh::ExportMesh(const std::vector<Mesh2DTriangle>& trianglesList) {
  auto mesh = std::make_shared<engine::Mesh>();
  size_t count = 0;
  for (const Mesh2DTriangle& t : trianglesList) count += t.vertices.size();
  mesh->vertices.reserve(count);
  mesh->uv.reserve(count);
  for (const Mesh2DTriangle& t : trianglesList) {
    mesh->vertices.insert(mesh->vertices.end(), t.vertices.begin(), t.vertices.end());
    mesh->uv.insert(mesh->uv.end(), t.uv.begin(), t.uv.end());
  }
  // Every three consecutive vertices form a triangle, so the indices simply count up; the second
  // of two 18-vertex records starts at index 18.
  mesh->triangles.resize(mesh->vertices.size());
  for (size_t i = 0; i < mesh->triangles.size(); ++i) mesh->triangles[i] = static_cast<int>(i);
  return mesh;
}

void Max2DMesh::Draw(const engine::Ref<engine::Mesh>& mesh, const engine::Ref<engine::Material>& material) {
  if (!mesh || !material) return;
  engine::Graphics::DrawMesh(mesh, engine::Mat4::Identity(), material, 0);
}
