/*
 * Builds the object's mesh once at start from its collider outline, then hands material and
 * sorting to the renderer.
 */
#include "destruction/Mesh2D.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "geometry/Polygon2D.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

ENGINE_REGISTER(Mesh2D) {
  EnumNames::Register(typeid(PolygonTriangulation), {"Advanced", "Legacy"});
  r.Field("triangulation", &Mesh2D::triangulation);
  r.Field("material", &Mesh2D::material);
  r.Field("materialScale", &Mesh2D::materialScale);
  r.Field("materialOffset", &Mesh2D::materialOffset);
  r.Field("sortingLayerName", &Mesh2D::sortingLayerName);
  r.Field("sortingLayerID", &Mesh2D::sortingLayerID);
  r.Field("sortingOrder", &Mesh2D::sortingOrder);
}

void Mesh2D::OnStart() {
  // The count includes this component, so a result above one means that another Mesh2D sits on the
  // same object.
  if (object().GetAll<Mesh2D>().size() > 1) return;
  PolygonList polygons = Polygon2DList::CreateFromObject(object());
  if (polygons.empty()) return;
  if (!polygons.front()->CreateMesh(object(), materialScale, materialOffset, triangulation)) return;
  // Without a material the mesh stays, but the sorting fields are not applied either.
  if (!material) return;
  if (auto* renderer = Get<MeshRenderer>()) {
    renderer->material = material;
    renderer->SetSortingLayerName(sortingLayerName);
    renderer->SetSortingLayerID(sortingLayerID);
    renderer->sortingOrder = sortingOrder;
  }
}
