/*
 * Builds sprites from a texture rectangle and derives their world-space geometry. Create repairs
 * its input before filling in the object, and FromTexture goes through it too. The geometry
 * methods work from the rectangle, pivot and scale on each call, so they follow later edits to
 * those public fields, but they divide by the scale without checking it.
 */
#include "engine/render/Sprite.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(Sprite) {
  r.Field("texture", &Sprite::texture);
  r.Field("rect", &Sprite::rect);
  r.Field("pivot", &Sprite::pivot);
  r.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
  r.Field("extrude", &Sprite::extrude);
}

std::shared_ptr<Sprite> Sprite::Create(Ref<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       uint32_t extrude, SpriteMeshType meshType) {
  if (!texture.get()) {
    Log::Error("Sprite::Create: no texture");
    return nullptr;
  }
  const float w = float(texture->width()), h = float(texture->height());
  Rect clipped;
  // Both edges are clamped and the size is taken from the difference. On a 64-wide texture, x = -8
  // with width 24 ends at 16, which leaves x = 0 and width 16. The pivot is a fraction, so it then
  // applies to the clipped rectangle.
  clipped.x = std::clamp(rect.x, 0.0f, w);
  clipped.y = std::clamp(rect.y, 0.0f, h);
  clipped.width = std::clamp(rect.xMax(), 0.0f, w) - clipped.x;
  clipped.height = std::clamp(rect.yMax(), 0.0f, h) - clipped.y;
  // Written as a negated test so that a not-a-number size also falls back to the whole texture.
  if (!(clipped.width > 0 && clipped.height > 0)) {
    Log::Error("Sprite::Create: rectangle ({}, {}, {}, {}) lies outside texture \"{}\" ({}x{}); using the whole texture",
               rect.x, rect.y, rect.width, rect.height, texture->name, w, h);
    clipped = {0, 0, w, h};
  } else if (!(clipped == rect)) {
    Log::Error("Sprite::Create: rectangle ({}, {}, {}, {}) clipped to texture \"{}\" ({}x{})", rect.x, rect.y,
               rect.width, rect.height, texture->name, w, h);
  }
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Log::Error("Sprite::Create: pixels per unit {} must be positive; using 100", pixelsPerUnit);
    pixelsPerUnit = 100.0f;
  }
  auto s = std::make_shared<Sprite>();
  // The name must be read before the next line moves the reference away.
  s->name = texture->name;
  s->texture = std::move(texture);
  s->rect = clipped;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  s->extrude = extrude;
  s->meshType = meshType;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(Ref<Texture> texture, float pixelsPerUnit) {
  if (!texture.get()) {
    Log::Error("Sprite::FromTexture: no texture");
    return nullptr;
  }
  Rect whole{0, 0, float(texture->width()), float(texture->height())};
  return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit, 1, SpriteMeshType::FullRect);
}

Vec2 Sprite::size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

// The first vector is the centre and the second the half size. A 64x32 rectangle with pivot (0, 0)
// at 32 texels per unit gives centre (1, 0.5) and half size (1, 0.5).
Bounds Sprite::bounds() const {
  Vec2 p = pivotPixels();
  return {{(rect.width * 0.5f - p.x) / pixelsPerUnit, (rect.height * 0.5f - p.y) / pixelsPerUnit, 0},
          {rect.width * 0.5f / pixelsPerUnit, rect.height * 0.5f / pixelsPerUnit, 0}};
}

void Sprite::GetQuad(Vec2 (&positions)[4], Vec2 (&uvs)[4]) const {
  Vec2 p = pivotPixels();
  float x0 = -p.x / pixelsPerUnit, y0 = -p.y / pixelsPerUnit;
  float x1 = (rect.width - p.x) / pixelsPerUnit, y1 = (rect.height - p.y) / pixelsPerUnit;
  positions[0] = {x0, y0};
  positions[1] = {x1, y0};
  positions[2] = {x1, y1};
  positions[3] = {x0, y1};
  // A missing or zero-sized texture divides by 1, which avoids a division by zero.
  float tw = texture.get() && texture->width() > 0 ? float(texture->width()) : 1.0f;
  float th = texture.get() && texture->height() > 0 ? float(texture->height()) : 1.0f;
  float u0 = rect.x / tw, v0 = rect.y / th, u1 = rect.xMax() / tw, v1 = rect.yMax() / th;
  uvs[0] = {u0, v0};
  uvs[1] = {u1, v0};
  uvs[2] = {u1, v1};
  uvs[3] = {u0, v1};
}

}  // namespace engine
