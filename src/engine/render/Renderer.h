#pragma once
// Base of everything a camera draws: sorting layer and order, material, world bounds and the
// draw itself. Cameras keep a renderer when its object's layer is in their layer mask and
// the depth of its bounds' centre lies in their near..far slab, and draw the kept ones by
// sorting layer, order in layer, then depth (far first).
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SortingLayers.h"

namespace engine {

// How a renderer reacts to sprite masks.
enum class SpriteMaskInteraction : uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

class Renderer : public Behaviour {
  ENGINE_TYPE(Renderer, Behaviour)

 public:
  std::string sortingLayer = "Default";  // a name of SortingLayers
  int sortingOrder = 0;
  Ref<Material> material;                // none: the renderer's default material

  const std::string& sortingLayerName() const { return sortingLayer; }
  void SetSortingLayerName(const std::string& layerName);
  int sortingLayerID() const;
  void SetSortingLayerID(int id);

  // World-space box of what the renderer draws; HasBounds is false when it draws nothing.
  virtual bool HasBounds() const { return true; }
  virtual Bounds bounds() const = 0;
  virtual SpriteMaskInteraction spriteMaskInteraction() const { return SpriteMaskInteraction::None; }
  // Draws into the camera's target.
  virtual void Render(RenderContext& context) = 0;
  // Whether Render would give every pixel of the context's viewport an opaque colour of its
  // own, whatever was there before (the camera's clear is then not needed). False when not
  // known for sure.
  virtual bool HidesView(const RenderContext&) const { return false; }

  // `material`, or the default sprite material.
  const Material& materialOrDefault() const;
};

// The box around `local` carried by `matrix`.
Bounds TransformBounds(const Bounds& local, const Mat4& matrix);

}  // namespace engine
