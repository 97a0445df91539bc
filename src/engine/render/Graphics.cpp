/*
 * Keeps a queue of meshes stamped with their frame number and a pointer to the active render
 * target, both shared by the whole process and used without a lock. DrawMesh adds to the queue and
 * QueuedForThisFrame filters it by the stamp, while CopyFromTarget reads whichever target was set
 * last.
 */
#include "engine/render/Graphics.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::Graphics {
namespace {
std::vector<QueuedMesh>& Queue() {
  static std::vector<QueuedMesh> q;
  return q;
}
Texture* g_active = nullptr;
// Without an engine the frame stays 0, so queued meshes last until ClearQueuedMeshes.
int CurrentFrame() { return Engine::Exists() ? Engine::Current().framesRun() : 0; }
}  // namespace

void DrawMesh(Ref<Mesh> mesh, const Mat4& matrix, Ref<Material> material, int layer) {
  if (!mesh.get() || !material.get()) return;
  int frame = CurrentFrame();
  auto& q = Queue();
  // Meshes left from earlier frames (no render module cleared them) are dropped.
  std::erase_if(q, [frame](const QueuedMesh& m) { return m.frame != frame; });
  q.push_back({std::move(mesh), matrix, std::move(material), layer, frame});
}

std::vector<QueuedMesh> QueuedForThisFrame() {
  int frame = CurrentFrame();
  std::vector<QueuedMesh> out;
  for (const QueuedMesh& m : Queue())
    if (m.frame == frame) out.push_back(m);
  return out;
}

void ClearQueuedMeshes() { Queue().clear(); }

Texture* activeTarget() { return g_active; }
void SetActiveTarget(Texture* target) { g_active = target; }

void CopyFromTarget(Texture& dest, const Rect& source, int destX, int destY) {
  if (!g_active) {
    Log::Error("Graphics::CopyFromTarget: no active render target");
    return;
  }
  // Position and size are rounded separately: x 0.5 with width 10.4 becomes x 1, width 10.
  PixelRect r{int(std::lround(source.x)), int(std::lround(source.y)), int(std::lround(source.width)),
              int(std::lround(source.height))};
  CopyPixels(*g_active, r, dest, destX, destY);
}

}  // namespace engine::Graphics
