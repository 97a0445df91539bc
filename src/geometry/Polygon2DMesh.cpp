// Polygon2D: meshes through the triangulation front end.
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "geometry/Polygon2D.h"
#include "geometry/PolygonTriangulator2D.h"

// Not const, since Advanced triangulation may reverse this polygon's lists and drop points from
// its outline.
std::shared_ptr<engine::Mesh> Polygon2D::CreateMesh(engine::Vec2 UVScale, engine::Vec2 UVOffset,
                                                    PolygonTriangulation triangulation) {
  return PolygonTriangulator2D::Triangulate(*this, UVScale, UVOffset, triangulation);
}

std::shared_ptr<engine::Mesh> Polygon2D::CreateMesh(engine::SceneObject& object, engine::Vec2 UVScale,
                                                    engine::Vec2 UVOffset, PolygonTriangulation triangulation) {
  // Both components are added before the triangulation runs, and existing ones are reused with
  // their other settings untouched.
  if (!object.Get<engine::MeshRenderer>()) object.Add<engine::MeshRenderer>();
  auto* filter = object.Get<engine::MeshFilter>();
  if (!filter) filter = object.Add<engine::MeshFilter>();

  auto mesh = PolygonTriangulator2D::Triangulate(*this, UVScale, UVOffset, triangulation);
  // Assigned even when the triangulation gave null, so a mesh from an earlier call does not remain
  // on the filter.
  filter->mesh = engine::Ref<engine::Mesh>(mesh);
  if (!mesh) engine::Destroy(&object);
  return filter->mesh.shared();
}
