#pragma once
// A renderer that draws triangles built from another component of its object (a sprite
// shape's fill and edge, a tilemap's tiles): given in the object's local frame, they are
// moved into the world, tinted with one colour and drawn; the vertex list is reused.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LocalMeshRenderer : public Renderer {
  ENGINE_TYPE(LocalMeshRenderer, Renderer)

 protected:
  // Vertex i sits at localToWorld * (offset + points[i]) with texture coordinate uv[i];
  // `points` and `uv` have the same length.
  void DrawLocal(RenderContext& context, const Mat4& localToWorld, Vec3 offset, std::span<const Vec2> points,
                 std::span<const Vec2> uv, std::span<const uint32_t> indices, Color tint, const Texture* texture);

 private:
  std::vector<WorldVertex> vertices_;
};

}  // namespace engine
