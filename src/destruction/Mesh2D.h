#pragma once
// Fills its object with a textured mesh of its first collider outline when it starts:
// triangulated with `triangulation`, texture projected with `materialScale` and
// `materialOffset`, drawn with `material` and the given sorting. An object carrying more
// than one Mesh2D gets no mesh from any of them; one whose outline is too small for a
// mesh is destroyed.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "geometry/PolygonTriangulation.h"

class Mesh2D : public engine::Behaviour {
  ENGINE_TYPE(Mesh2D, engine::Behaviour)

 public:
  PolygonTriangulation triangulation = PolygonTriangulation::Advanced;
  engine::Ref<engine::Material> material;
  engine::Vec2 materialScale{1, 1};
  engine::Vec2 materialOffset{0, 0};
  std::string sortingLayerName;
  int sortingLayerID = 0;
  int sortingOrder = 0;

  void OnStart() override;
};
