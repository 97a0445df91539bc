#pragma once
// Draws a scene's canvases into a texture (the screen): root canvases in increasing
// sorting order, each element after its parent and earlier siblings. Elements that did not
// change are blended from pictures kept in the layer cache (see UiLayerCache).
#include "engine/core/Scene.h"

namespace engine {

class Texture;
class UiLayerCache;

namespace UiRenderer {
void DrawCanvases(const Scene& scene, Texture& target);
// The cache the screen's canvases are drawn through.
UiLayerCache& LayerCache();
}  // namespace UiRenderer

}  // namespace engine
