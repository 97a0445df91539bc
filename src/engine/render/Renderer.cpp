/*
 * Implements what renderers share: reflected fields, sorting layer by name or id, fallback
 * material and box transform. The layer is stored as a name and its id looked up on request.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(Renderer) {
  EnumNames::Register(typeid(SpriteMaskInteraction), {"None", "VisibleInsideMask", "VisibleOutsideMask"});
  r.Field("sortingLayer", &Renderer::sortingLayer);
  r.Field("sortingOrder", &Renderer::sortingOrder);
  r.Field("material", &Renderer::material);
}

void Renderer::SetSortingLayerName(const std::string& layerName) {
  if (SortingLayers::NameToID(layerName) < 0)
    Log::Warning("Renderer on \"{}\": unknown sorting layer \"{}\" (drawn as \"Default\")",
                 HasOwner() ? object().name : name, layerName);
  // An unknown name is kept after the warning, so sortingLayerID finds it once such a layer is
  // registered.
  sortingLayer = layerName;
}

int Renderer::sortingLayerID() const {
  int id = SortingLayers::NameToID(sortingLayer);
  return id < 0 ? SortingLayers::NameToID("Default") : id;
}

void Renderer::SetSortingLayerID(int id) {
  std::string n = SortingLayers::IDToName(id);
  if (n.empty()) {
    Log::Warning("Renderer on \"{}\": unknown sorting layer id {} (drawn as \"Default\")",
                 HasOwner() ? object().name : name, id);
    n = "Default";
  }
  sortingLayer = n;
}

const Material& Renderer::materialOrDefault() const {
  return material.get() ? *material : *Material::DefaultSprite();
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Vec3 mn = local.min(), mx = local.max();
  Bounds out{m.MapPoint(mn), {}};
  // Bits 0, 1 and 2 of i pick the upper x, y and z: i = 5 gives (mx.x, mn.y, mx.z). Corner 0
  // already seeds the box.
  for (int i = 1; i < 8; ++i) {
    Vec3 corner{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    out.Encapsulate(m.MapPoint(corner));
  }
  return out;
}

}  // namespace engine
