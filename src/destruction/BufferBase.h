#pragma once
// What the four drawers share: the erase material (shader "Shardline/RemoveShader", which
// makes every covered texel fully transparent), drawing the starting picture so that it
// fills the buffer camera's view, and reading the render texture back into a new sprite.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/PixelRect.h"

class Fracta;

class BufferBase {
 public:
  static constexpr const char* kEraseShader = "Shardline/RemoveShader";
  virtual ~BufferBase() = default;

  // A later redraw of a sprite or mesh object keeps what its render texture already holds
  // (the last redraw: nobody else draws there) and adds only the new stamps and holes. The
  // result is the same texel for texel as drawing the starting picture, every stamp and
  // every hole again, because stamps never paint transparent texels and erasing twice
  // erases once. False: every later redraw replays everything.
  static inline bool incrementalRedraw = true;

  Fracta* destructible = nullptr;
  engine::Camera* renderCamera = nullptr;

  static const engine::Ref<engine::Material>& GetEraseMaterial();
  void DrawSelf() const;
  // Reads the render texture back (only `changed` when given: the rest of the readable
  // texture already holds it) and shows it as a new sprite.
  void SaveRenderTextureToSprite(const engine::PixelRect* changed = nullptr) const;

  // The redraw, then the served object's collider rebuild.
  void RenderEntry();

 protected:
  virtual void Initialize() = 0;
  virtual void LaterRedraw() = 0;
  // Whether this render keeps the render texture's last picture.
  bool KeepsLastPicture() const;
  // The drawing of a later redraw: the picture again unless the target keeps its last one,
  // then the stamps and erase meshes the target does not hold yet (all of them over a fresh
  // picture), the queued events meshed first. Returns the index of the first new erase mesh.
  size_t DrawRedraw() const;
  // Marks every stamp drawn and every queued event handled.
  void EndRedraw() const;
  // Stamps, in list order, from the `first`.
  void DrawModifiers(size_t first = 0) const;
  // Queued erase events become meshes appended to the object's erase meshes.
  void MeshQueuedEvents() const;
  // Every erase mesh, in list order, from the `first`.
  void DrawEraseMeshes(size_t first = 0) const;
  // The object's erase polygons (already local) become erase meshes.
  void MeshErasePolygons() const;
  // The render texture's pixels that the stamps from `firstModifier` and the erase meshes
  // from `firstMesh` can touch, with a margin, clipped to the texture.
  engine::PixelRect ChangedPixels(size_t firstModifier, size_t firstMesh) const;
};
