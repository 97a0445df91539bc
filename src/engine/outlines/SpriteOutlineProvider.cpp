#include "engine/outlines/SpriteOutline.h"

#include <bit>

#include "engine/core/SceneObject.h"
#include "engine/physics/OutlineTracer.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

bool TraceSpriteOutline(const Sprite& sprite, std::vector<std::vector<Vec2>>& paths, float& halfWidthLocal) {
  if (!sprite.texture.get()) return false;
  const Texture& texture = *sprite.texture;
  if (texture.Empty()) return false;
  const float pixelsPerUnit = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
  halfWidthLocal = texture.width() / (2.0f * pixelsPerUnit);

  OutlineTraceSettings settings;
  settings.rect = sprite.rect;
  settings.pivot = sprite.pivotPixels();
  settings.pixelsPerUnit = pixelsPerUnit;
  static OutlineTracer tracer;  // keeps its scratch buffers between traces
  // The picture the tracer's bit grid holds, and at which of its changes: traced again after
  // a change of some of its texels (an erase), only those are read again, and only the
  // boundaries beside them are simplified again.
  static uint64_t heldPicture = 0, heldChange = 0;
  const std::span<const uint32_t> pixels = texture.Packed();
  if constexpr (std::endian::native == std::endian::little) {
    // Packed texels lie in memory as r, g, b, a: every fourth byte from the fourth is alpha.
    const AlphaMaskView mask{reinterpret_cast<const uint8_t*>(pixels.data()) + 3, texture.width(), texture.height(), 4};
    const PixelRect changed = heldPicture == texture.InstanceId() ? texture.ChangedSince(heldChange) : texture.Bounds();
    paths = changed == texture.Bounds() ? tracer.Trace(mask, settings)
                                        : tracer.TraceChanged(mask, settings, changed.x, changed.y, changed.xMax(),
                                                              changed.yMax());
    heldPicture = texture.InstanceId();
    heldChange = texture.ChangeCount();
  } else {
    heldPicture = 0;
    const int width = texture.width();
    paths = tracer.Trace(
        width, texture.height(),
        [&](int x, int y) { return static_cast<uint8_t>(pixels[size_t(y) * size_t(width) + size_t(x)] >> 24); },
        settings);
  }
  return true;
}

std::vector<std::vector<Vec2>> SpriteColliderPaths(const Sprite& sprite) {
  std::vector<std::vector<Vec2>> paths;
  float halfWidth = 0;
  if (!TraceSpriteOutline(sprite, paths, halfWidth)) return {};
  if (paths.empty()) paths.push_back(PolygonCollider::FallbackPentagon(halfWidth));
  return paths;
}

namespace {

bool TraceRendererOutline(SceneObject& object, std::vector<std::vector<Vec2>>& paths, float& halfWidthLocal) {
  const SpriteRenderer* renderer = object.Get<SpriteRenderer>();
  if (!renderer || !renderer->sprite.get()) return false;
  return TraceSpriteOutline(*renderer->sprite, paths, halfWidthLocal);
}

}  // namespace

void InstallSpriteOutlineProvider() { PolygonCollider::SetOutlineProvider(TraceRendererOutline); }

}  // namespace engine
