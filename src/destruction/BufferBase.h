#pragma once
// What the four drawers share: the erase material (shader "Shardline/RemoveShader", which
// makes every covered texel fully transparent), drawing the starting picture so that it
// fills the buffer camera's view, and reading the render texture back into a new sprite.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

class Fracta;

class BufferBase {
 public:
  static constexpr const char* kEraseShader = "Shardline/RemoveShader";
  virtual ~BufferBase() = default;

  Fracta* destructible = nullptr;
  engine::Camera* renderCamera = nullptr;

  static const engine::Ref<engine::Material>& GetEraseMaterial();
  void DrawSelf() const;
  void SaveRenderTextureToSprite() const;

  // The redraw, then the served object's collider rebuild.
  void RenderEntry();

 protected:
  virtual void Initialize() = 0;
  virtual void LaterRedraw() = 0;
  // Stamps, in list order.
  void DrawModifiers() const;
  // Queued erase events become meshes appended to the object's erase meshes.
  void MeshQueuedEvents() const;
  // Every erase mesh, in list order.
  void DrawEraseMeshes() const;
  // The object's erase polygons (already local) become erase meshes.
  void MeshErasePolygons() const;
};
