#include "engine/ui/UiDrawContext.h"

namespace engine {

void UiDrawContext::DrawTriangles(const Mat4& localToWorld, std::span<const UiVertex> triangles, Color color,
                                  const Texture* texture) {
  if (triangles.empty() || color.a <= 0) return;
  scratch_.clear();
  scratch_.reserve(triangles.size());
  for (const UiVertex& v : triangles) {
    Vec3 p = localToWorld.MapPoint({v.pos, 0});
    scratch_.push_back({p.xy(), v.uv, color});
  }
  DrawState state;
  state.texture = texture;
  state.blend = BlendMode::Alpha;
  raster_.DrawTriangles(scratch_, state);
}

}  // namespace engine
