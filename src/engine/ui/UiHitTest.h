#pragma once
// The drawn elements of a scene's canvases in drawing order, and the topmost pointer
// target under a screen point (the last one drawn there).
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class Canvas;
class Graphic;

namespace UiHitTest {
// Active, enabled elements below `canvas`, parents before children, siblings in order.
void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out);
// Every root canvas's elements, canvases in drawing order.
std::vector<Graphic*> GraphicsInDrawOrder(const Scene& scene);
// The topmost element with `receivesPointer` under the point, or null.
Graphic* Topmost(const Scene& scene, Vec2 screenPoint);
}  // namespace UiHitTest

}  // namespace engine
