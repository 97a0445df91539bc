/*
 * Moves flat local points into world space, gives them one tint and draws them with the caller's
 * indices.
 */
#include "engine/render/LocalMeshRenderer.h"

namespace engine {

ENGINE_REGISTER(LocalMeshRenderer) {}

void LocalMeshRenderer::DrawLocal(RenderContext& context, const Mat4& localToWorld, Vec3 offset,
                                  std::span<const Vec2> points, std::span<const Vec2> uv,
                                  std::span<const uint32_t> indices, Color tint, const Texture* texture,
                                  bool textureOffset) {
  // Each slot is overwritten below, so resizing is enough and the storage is kept from draw to
  // draw.
  vertices_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    vertices_[i] = {localToWorld.MapPoint(offset + Vec3{points[i], 0}), uv[i], tint};
  context.Draw(vertices_, indices, materialOrDefault(), texture, textureOffset);
}

}  // namespace engine
