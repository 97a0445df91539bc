/*
 * Supplies the defaults of drawn elements: a placement added on creation if missing, a hit test
 * against its rectangle (no placement, no hit), and a Draw that draws nothing until overridden.
 */
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER(Graphic) {
  r.Field("color", &Graphic::color);
  r.Field("receivesPointer", &Graphic::receivesPointer);
}

RectPlacement* Graphic::placement() const { return HasOwner() ? Get<RectPlacement>() : nullptr; }

bool Graphic::HitTest(Vec2 screenPoint) const {
  RectPlacement* p = placement();
  return p && p->ContainsScreenPoint(screenPoint);
}

void Graphic::Draw(UiDrawContext&) const {}

void Graphic::OnCreate() {
  if (!Get<RectPlacement>()) object().Add<RectPlacement>();
}

}  // namespace engine
