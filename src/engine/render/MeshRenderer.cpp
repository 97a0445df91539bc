/*
 * Copies a mesh, moved into world space, into reused lists and draws them. Render and the bounds
 * methods fetch the mesh through CurrentMesh each time, so a mesh swapped in the filter counts
 * from the next call.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer) {}

void MeshToWorld(const Mesh& mesh, const Mat4& m, std::vector<WorldVertex>& vertices, std::vector<uint32_t>& indices) {
  vertices.resize(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    vertices[i].pos = m.MapPoint(mesh.vertices[i]);
    vertices[i].uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2{};
    vertices[i].color = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
  }
  indices.clear();
  indices.reserve(mesh.triangles.size());
  // One or two leftover indices are ignored: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    // Cast to unsigned, a negative index would become a huge one.
    if (a < 0 || b < 0 || c < 0) continue;
    indices.push_back(uint32_t(a));
    indices.push_back(uint32_t(b));
    indices.push_back(uint32_t(c));
  }
}

const Mesh* MeshRenderer::CurrentMesh() const {
  // Gives null both for an object without a MeshFilter and for a filter whose mesh is unset;
  // callers check for it.
  auto* filter = Get<MeshFilter>();
  return filter && filter->mesh.get() ? filter->mesh.get() : nullptr;
}

bool MeshRenderer::HasBounds() const {
  const Mesh* mesh = CurrentMesh();
  return mesh && !mesh->vertices.empty();
}

Bounds MeshRenderer::bounds() const {
  const Mesh* mesh = CurrentMesh();
  // With no vertices the box has zero size and sits at the object's position.
  if (!mesh || mesh->vertices.empty()) return {transform().position(), {}};
  Bounds local{mesh->vertices[0], {}};
  for (const Vec3& v : mesh->vertices) local.Encapsulate(v);
  return TransformBounds(local, transform().localToWorldMatrix());
}

void MeshRenderer::Render(RenderContext& context) {
  const Mesh* mesh = CurrentMesh();
  if (!mesh || mesh->Empty()) return;
  MeshToWorld(*mesh, transform().localToWorldMatrix(), vertices_, indices_);
  context.Draw(vertices_, indices_, materialOrDefault(), nullptr, true);
}

}  // namespace engine
