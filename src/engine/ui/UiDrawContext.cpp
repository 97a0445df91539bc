/*
 * Moves an element's triangles into the target's space, gives every vertex the one tint, and
 * either rasterises them at once or records them in the draw list for UiLayerCache to hash and
 * replay.
 */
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
  if (!record_) {
    raster_.DrawTriangles(scratch_, state);
    return;
  }
  record_->SetState(state);
  // Vertices left over after the last whole triangle are dropped.
  for (size_t i = 0; i + 2 < scratch_.size(); i += 3) record_->AddTriangle(scratch_[i], scratch_[i + 1], scratch_[i + 2]);
}

}  // namespace engine
