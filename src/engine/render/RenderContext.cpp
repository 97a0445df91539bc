/*
 * Tints a copy of the caller's vertices, optionally transforms their UVs, then records or
 * rasterises the triangles.
 */
#include "engine/render/RenderContext.h"

#include "engine/render/Material.h"
#include "engine/render/WorldDraws.h"

namespace engine {

void RenderContext::Draw(std::span<const WorldVertex> vertices, std::span<const uint32_t> indices,
                         const Material& material, const Texture* texture, bool transformUv, bool flat) {
  if (vertices.empty() || indices.size() < 3) return;
  DrawState state = material.MakeDrawState(texture);
  // `vertices` must not view `scratch` itself: assign may not read from the vector it overwrites.
  scratch.assign(vertices.begin(), vertices.end());
  for (WorldVertex& v : scratch) {
    v.color = material.VertexColor(v.color);
    if (transformUv) v.uv = material.TransformUv(v.uv);
  }
  // The matrix choice applies either way, but the recorder is handed no viewport.
  if (record) record->Add(flat ? flatClipFromWorld : clipFromWorld, scratch, indices, state);
  else raster.DrawWorldIndexed(flat ? flatClipFromWorld : clipFromWorld, viewport, scratch, indices, state);
}

}  // namespace engine
