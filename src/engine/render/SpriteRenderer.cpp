#include "engine/render/SpriteRenderer.h"

namespace engine {

ENGINE_REGISTER(SpriteRenderer) {
  r.Field("sprite", &SpriteRenderer::sprite);
  r.Field("color", &SpriteRenderer::color);
  r.Field("flipX", &SpriteRenderer::flipX);
  r.Field("flipY", &SpriteRenderer::flipY);
  r.Field("maskInteraction", &SpriteRenderer::maskInteraction);
}

Bounds SpriteRenderer::bounds() const {
  if (!HasBounds()) return {transform().position(), {}};
  Bounds local = sprite->bounds();
  if (flipX) local.center.x = -local.center.x;
  if (flipY) local.center.y = -local.center.y;
  return TransformBounds(local, transform().localToWorldMatrix());
}

void SpriteRenderer::GetWorldQuad(WorldVertex (&corners)[4]) const {
  Vec2 pos[4], uv[4];
  sprite->GetQuad(pos, uv);
  const Mat4 m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) {
    Vec3 local{flipX ? -pos[i].x : pos[i].x, flipY ? -pos[i].y : pos[i].y, 0};
    corners[i] = {m.MapPoint(local), uv[i], color};
  }
}

void SpriteRenderer::Render(RenderContext& context) {
  if (!HasBounds()) return;
  WorldVertex corners[4];
  GetWorldQuad(corners);
  static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  // The material's texture offset and scale apply, so a scrolling material moves the picture.
  context.Draw(corners, kQuad, materialOrDefault(), sprite->texture.get(), true);
}

}  // namespace engine
