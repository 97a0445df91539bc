/*
 * Turns a sprite, or a flat colour without one, into triangles and hands them to the draw context.
 * Draw calls BuildGeometry, which takes the rectangle from the placement and the texture region
 * from the active sprite, then chooses a geometry builder by type. Both pick the sprite through
 * activeSprite, so the texture coordinates match the texture passed along.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Image) {
  EnumNames::Register(typeid(ImageType), {"Simple", "Sliced", "Filled"});
  EnumNames::Register(typeid(FillMethod), {"Horizontal", "Vertical", "Radial360"});
  r.Field("sprite", &Image::sprite);
  r.Field("imageType", &Image::type);
  r.Field("fillMethod", &Image::fillMethod);
  r.Field("fillOrigin", &Image::fillOrigin);
  r.Field("fillClockwise", &Image::fillClockwise);
  // Bound to the raw member, not to SetFillAmount, so the getter clamps again on reading.
  r.Field("fillAmount", &Image::fillAmount_);
  r.Field("preserveAspect", &Image::preserveAspect);
  r.Field("sliceBorder", &Image::sliceBorder);
  r.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

float Image::fillAmount() const { return std::isfinite(fillAmount_) ? math::ClampUnit(fillAmount_) : 0.0f; }

void Image::SetFillAmount(float amount) { fillAmount_ = std::isfinite(amount) ? math::ClampUnit(amount) : 0.0f; }

const Sprite* Image::activeSprite() const {
  if (overrideSprite_.get()) return overrideSprite_.get();
  return sprite.get();
}

void Image::BuildGeometry(std::vector<UiVertex>& out) const {
  RectPlacement* p = placement();
  if (!p) return;
  Rect r = p->rect();
  const Sprite* s = activeSprite();
  const Texture* tex = s ? s->texture.get() : nullptr;
  Rect uv{0, 0, 1, 1};
  if (tex && !tex->Empty()) {
    float tw = float(tex->width()), th = float(tex->height());
    // Texels to fractions: a 64x32 region at (64, 0) of a 256x128 texture gives {0.25, 0, 0.25,
    // 0.25}.
    uv = {s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
  }
  if (preserveAspect && s && type != ImageType::Sliced) r = UiGeometry::FitAspect(r, s->rect.width, s->rect.height);
  switch (type) {
    case ImageType::Simple: UiGeometry::AddQuad(r, uv, out); break;
    case ImageType::Sliced: {
      if (!tex || tex->Empty() || sliceBorder <= 0) {
        UiGeometry::AddQuad(r, uv, out);
        break;
      }
      float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
      // The multiplier shrinks only the drawn edge: 12 texels at multiplier 2 cover 6 canvas units
      // but still sample 12 texels.
      float border = sliceBorder / multiplier;
      Vec2 uvBorder{sliceBorder / float(tex->width()), sliceBorder / float(tex->height())};
      UiGeometry::AddSliced(r, uv, {border, border}, uvBorder, out);
      break;
    }
    case ImageType::Filled:
      UiGeometry::AddFilled(r, uv, fillMethod, fillOrigin, fillClockwise, fillAmount(), out);
      break;
  }
}

void Image::Draw(UiDrawContext& context) const {
  thread_local std::vector<UiVertex> triangles;
  // The buffer outlives the call to keep its capacity, so the previous image's triangles must go
  // first.
  triangles.clear();
  BuildGeometry(triangles);
  const Sprite* s = activeSprite();
  const Texture* tex = s && s->texture.get() && !s->texture->Empty() ? s->texture.get() : nullptr;
  context.DrawTriangles(transform().localToWorldMatrix(), triangles, drawColor(), tex);
}

}  // namespace engine
