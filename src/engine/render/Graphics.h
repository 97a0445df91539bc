#pragma once
// Frame-level drawing services: meshes queued for one frame, the active render target and
// reading its pixels back.
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

struct QueuedMesh {
  Ref<Mesh> mesh;
  Mat4 matrix;  // local to world
  Ref<Material> material;
  int layer = 0;
  int frame = 0;
};

namespace Graphics {

// Queues `mesh` to be drawn by every camera whose layer mask holds `layer`, in this frame
// only (after the cameras' after-render steps). The mesh is drawn as it is when the camera
// renders. A missing mesh or material is ignored.
void DrawMesh(Ref<Mesh> mesh, const Mat4& matrix, Ref<Material> material, int layer = 0);
// The meshes queued for the current frame.
std::vector<QueuedMesh> QueuedForThisFrame();
void ClearQueuedMeshes();

// The texture that CopyFromTarget reads: a camera's target while it renders, or the one set here.
// The texture must outlive its use as the active target.
Texture* activeTarget();
void SetActiveTarget(Texture* target);
// Copies `source` (pixels of the active target, bottom-left origin) into `dest` with its
// lower-left corner at (destX, destY), clipped to both. Call Apply on `dest` afterwards.
// Without an active target: an error and no change.
void CopyFromTarget(Texture& dest, const Rect& source, int destX, int destY);

}  // namespace Graphics
}  // namespace engine
