#pragma once
// One camera render: clear the viewport (unless the first renderer hides it all), draw the visible renderers in sorting order (with
// sprite masks applied), then the after-render steps — Camera::onAnyRendered, then
// OnCameraRendered of the enabled components on the camera's own object — with the camera's
// target active for immediate drawing and read-back, then this frame's queued meshes.
#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine::CameraRendering {

void Render(Camera& camera, Scene* scene, Texture& target);

// The renderers `camera` draws, in drawing order.
std::vector<Renderer*> VisibleRenderers(const Camera& camera, const Scene& scene);
// Whether `camera` keeps something at `bounds` on an object of `layer`.
bool IsVisible(const Camera& camera, int layer, const Bounds& bounds);
// Clears left out so far because the first renderer hid the whole viewport (for tests and
// benchmarks).
uint64_t ClearsSkipped();

}  // namespace engine::CameraRendering
