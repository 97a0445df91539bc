#pragma once
// Draws a scene's canvases into a texture (the screen): root canvases in increasing
// sorting order, each element after its parent and earlier siblings.
#include "engine/core/Scene.h"

namespace engine {

class Texture;

namespace UiRenderer {
void DrawCanvases(const Scene& scene, Texture& target);
}  // namespace UiRenderer

}  // namespace engine
