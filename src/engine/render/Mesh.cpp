/*
 * Registers the mesh's arrays as fields and keeps its bounding box, which follows edits to the
 * vertices only when RecalculateBounds is called.
 */
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_REGISTER(Mesh) {
  r.Field("vertices", &Mesh::vertices);
  r.Field("uv", &Mesh::uv);
  r.Field("colors", &Mesh::colors);
  r.Field("triangles", &Mesh::triangles);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Vec3 mn = vertices[0], mx = vertices[0];
  for (const Vec3& v : vertices) {
    mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
    mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
  }
  bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  bounds = {};
}

}  // namespace engine
