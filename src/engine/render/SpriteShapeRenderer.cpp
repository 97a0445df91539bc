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
  auto draw = [&](const std::vector<Vec2>& pts, const std::vector<Vec2>& uv, const std::vector<uint32_t>& idx,
                  const Texture* tex) {
    vertices_.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) vertices_[i] = {m.MultiplyPoint({pts[i], 0}), uv[i], color};
    context.Draw(vertices_, idx, materialOrDefault(), tex, true);
  };
  draw(g.fillVertices, g.fillUv, g.fillIndices, c->fillTexture.get());
  if (!g.edgeIndices.empty()) draw(g.edgeVertices, g.edgeUv, g.edgeIndices, c->edgeTexture.get());
}

}  // namespace engine
