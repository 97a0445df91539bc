/*
 * Draws a sprite as two triangles and decides whether it covers the whole view. Both paths take
 * their corners from GetWorldQuad, so mirroring and the transform agree between them. HidesView
 * answers true only when every test passes; a doubtful case counts as not hiding.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Rasterizer.h"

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
  // The pivot is the local origin, so mirroring only negates the centre: a box centred at x 0.5
  // moves to -0.5 with its size unchanged.
  if (flipX) local.center.x = -local.center.x;
  if (flipY) local.center.y = -local.center.y;
  return TransformBounds(local, transform().localToWorldMatrix());
}

void SpriteRenderer::GetWorldQuad(WorldVertex (&corners)[4]) const {
  Vec2 pos[4], uv[4];
  sprite->GetQuad(pos, uv);
  const Mat4 m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) {
    // Positions are mirrored but texture coordinates are not, which is what flips the picture. A
    // single flip also reverses the quad's turning sense.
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

namespace engine {

bool SpriteRenderer::HidesView(const RenderContext& context) const {
  // A sprite that interacts with masks may be cut away in places, so it never counts as hiding.
  if (!HasBounds() || maskInteraction != SpriteMaskInteraction::None) return false;
  const Material& material = materialOrDefault();
  const DrawState state = material.MakeDrawState(sprite->texture.get());
  if (state.blend != BlendMode::Alpha && state.blend != BlendMode::Replace) return false;
  if (material.VertexColor(color).a < 1) return false;
  if (state.texture && (state.texture->Empty() || !state.texture->Coverage().AllOpaque())) return false;
  // The quad in the viewport's pixels; each corner of the viewport grown by a pixel must lie
  // inside it (on the inner side of all four edges, taken in the quad's own turning sense).
  WorldVertex corners[4];
  GetWorldQuad(corners);
  Vec2 q[4];
  for (int i = 0; i < 4; ++i) {
    const Vec4 c = context.flatClipFromWorld.Multiply({corners[i].pos.x, corners[i].pos.y, corners[i].pos.z, 1});
    // A corner with w of 0 or less has no usable projection; the negated test rejects NaN as well.
    if (!(c.w > 0)) return false;
    q[i] = ProjectToPixels(context.flatClipFromWorld, context.viewport, corners[i].pos).xy();
  }
  const auto cross = [](Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  // One flip or a mirroring transform makes the quad turn the other way, so the sign is folded in
  // and "inside" is positive in both cases.
  const float turn = cross(q[0], q[1], q[2]) >= 0 ? 1.0f : -1.0f;
  const PixelRect& v = context.viewport;
  const Vec2 grown[4] = {{float(v.x - 1), float(v.y - 1)},
                         {float(v.xMax() + 1), float(v.y - 1)},
                         {float(v.xMax() + 1), float(v.yMax() + 1)},
                         {float(v.x - 1), float(v.yMax() + 1)}};
  // Four corners inside all four half-planes put the whole rectangle inside, since their
  // intersection is convex. The strict comparison rejects corners lying on an edge and collapsed
  // quads, whose products are 0.
  for (int e = 0; e < 4; ++e)
    for (const Vec2& p : grown)
      if (!(cross(q[e], q[(e + 1) % 4], p) * turn > 0)) return false;
  return true;
}

}  // namespace engine
