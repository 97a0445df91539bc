#include "engine/ui/LayoutGroup.h"

#include <vector>

#include "engine/ui/RectPlacement.h"

namespace engine {

ENGINE_REGISTER(LayoutGroup) {
  RegisterTextAnchorNames();
  EnumNames::Register(typeid(LayoutAxis), {"Horizontal", "Vertical"});
  r.Field("axis", &LayoutGroup::axis);
  r.Field("spacing", &LayoutGroup::spacing);
  r.Field("padding", &LayoutGroup::padding);
  r.Field("childAlignment", &LayoutGroup::childAlignment);
  r.Field("expandChildren", &LayoutGroup::expandChildren);
}

void LayoutGroup::Arrange() {
  if (!HasOwner()) return;
  RectPlacement* self = Get<RectPlacement>();
  if (!self) return;
  std::vector<RectPlacement*> items;
  for (Transform* child : transform().children())
    if (child->object().activeSelf())
      if (auto* p = child->object().Get<RectPlacement>()) items.push_back(p);
  if (items.empty()) return;

  const Rect area = self->rect();
  const bool vertical = axis == LayoutAxis::Vertical;
  const Vec2 inner{area.width - 2 * padding.x, area.height - 2 * padding.y};
  // Sizes along the line, and the line's length.
  float length = spacing * float(items.size() - 1);
  for (RectPlacement* p : items) {
    p->anchorLow = p->anchorHigh = {0, 1};  // sizes no longer depend on the parent
    if (expandChildren) {
      if (vertical) p->extraSize.x = inner.x;
      else p->extraSize.y = inner.y;
    }
    length += vertical ? p->extraSize.y : p->extraSize.x;
  }
  const int column = AnchorColumn(childAlignment), row = AnchorRow(childAlignment);
  // Free space before the line along the main axis (fractions: 0 start, 0.5 centre, 1 end).
  const float mainAlign = vertical ? row * 0.5f : column * 0.5f;
  const float crossAlign = vertical ? column * 0.5f : row * 0.5f;
  const float freeMain = (vertical ? inner.y : inner.x) - length;
  float cursor = freeMain * mainAlign;
  for (RectPlacement* p : items) {
    Vec2 size = p->extraSize;
    float freeCross = (vertical ? inner.x - size.x : inner.y - size.y);
    // Top-left corner of the child, measured from the element's top-left inner corner
    // (x to the right, y downwards).
    Vec2 corner = vertical ? Vec2{freeCross * crossAlign, cursor} : Vec2{cursor, freeCross * crossAlign};
    // Its pivot relative to the anchor point, the element's top-left corner.
    Vec2 pivotOffset{padding.x + corner.x + p->pivot.x * size.x, -(padding.y + corner.y + (1 - p->pivot.y) * size.y)};
    p->offset = pivotOffset;
    p->ApplyToTransform();
    cursor += (vertical ? size.y : size.x) + spacing;
  }
}

}  // namespace engine
