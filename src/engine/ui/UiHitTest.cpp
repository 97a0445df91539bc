/*
 * Gathers the graphics under the root canvases by a depth-first walk into one flat list.
 * UiRenderer draws that list from the front and Topmost searches it from the back, so the element
 * seen on top is the first asked about the pointer.
 */
#include "engine/ui/UiHitTest.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::UiHitTest {
namespace {
void Visit(const Transform& t, std::vector<Graphic*>& out) {
  const SceneObject& o = t.object();
  // Returning here leaves out the whole subtree, not just this object.
  if (!o.alive() || !o.activeInTree()) return;
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled()) out.push_back(g);
  for (const Transform* child : t.children()) Visit(*child, out);
}
}  // namespace

void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) {
  if (canvas.HasOwner()) Visit(canvas.transform(), out);
}

std::vector<Graphic*> GraphicsInDrawOrder(const Scene& scene) {
  std::vector<Graphic*> out;
  for (Canvas* c : Canvas::RootCanvases(scene)) CollectGraphics(*c, out);
  return out;
}

Graphic* Topmost(const Scene& scene, Vec2 screenPoint) {
  std::vector<Graphic*> all = GraphicsInDrawOrder(scene);
  // An element that fails either test does not block those drawn before it.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->receivesPointer && (*it)->HitTest(screenPoint)) return *it;
  return nullptr;
}

}  // namespace engine::UiHitTest
