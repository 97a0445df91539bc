/*
 * Reads the controller's geometry whenever bounds or a draw are asked for, so changed points show
 * without any notification: geometry() rebuilds on demand, and hasBounds decides whether there is
 * anything to draw.
 */
#include "engine/render/SpriteShapeRenderer.h"

namespace engine {

ENGINE_REGISTER(SpriteShapeRenderer) { r.Field("color", &SpriteShapeRenderer::color); }

bool SpriteShapeRenderer::HasBounds() const {
  auto* c = Get<SpriteShapeController>();
  return c && c->geometry().hasBounds;
}

Bounds SpriteShapeRenderer::bounds() const {
  auto* c = Get<SpriteShapeController>();
  if (!c || !c->geometry().hasBounds) return {transform().position(), {}};
  const SpriteShapeGeometry& g = c->geometry();
  return TransformBounds(Bounds::FromMinMax({g.boundsMin, 0}, {g.boundsMax, 0}), transform().localToWorldMatrix());
}

void SpriteShapeRenderer::Render(RenderContext& context) {
  auto* c = Get<SpriteShapeController>();
  if (!c) return;
  const SpriteShapeGeometry& g = c->geometry();
  if (!g.hasBounds) return;
  const Mat4 m = transform().localToWorldMatrix();
  // The fill goes first so that the strip, which can overlap its rim, is drawn after it.
  DrawLocal(context, m, {}, g.fillVertices, g.fillUv, g.fillIndices, color, c->fillTexture.get());
  if (!g.edgeIndices.empty())
    DrawLocal(context, m, {}, g.edgeVertices, g.edgeUv, g.edgeIndices, color, c->edgeTexture.get());
}

}  // namespace engine
