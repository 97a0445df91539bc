#include "engine/ui/UiRenderer.h"

#include "engine/render/DrawRecording.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayerCache.h"

namespace engine::UiRenderer {

UiLayerCache& LayerCache() {
  static UiLayerCache* cache = new UiLayerCache;  // its pictures outlive the scenes
  return *cache;
}

void DrawCanvases(const Scene& scene, Texture& target) {
  if (target.Empty()) return;
  Canvas::UpdateAllLayouts(scene);
  std::vector<Graphic*> graphics = UiHitTest::GraphicsInDrawOrder(scene);
  if (graphics.empty()) return;
  // A target drawn elsewhere (the GPU) gets the elements' triangles as they are.
  if (UiLayerCache::Enabled() && !DrawRecording::For(&target)) {
    LayerCache().Draw(graphics, target);
    return;
  }
  UiDrawContext context(target);
  for (Graphic* g : graphics) g->Draw(context);
}

}  // namespace engine::UiRenderer
