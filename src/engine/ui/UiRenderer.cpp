/*
 * Lays out the canvases, then draws their graphics in order through one shared context. Layout
 * comes first because elements such as Text read their rectangle while drawing.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiHitTest.h"

namespace engine::UiRenderer {

void DrawCanvases(const Scene& scene, Texture& target) {
  if (target.Empty()) return;
  Canvas::UpdateAllLayouts(scene);
  std::vector<Graphic*> graphics = UiHitTest::GraphicsInDrawOrder(scene);
  if (graphics.empty()) return;
  UiDrawContext context(target);
  for (Graphic* g : graphics) g->Draw(context);
}

}  // namespace engine::UiRenderer
