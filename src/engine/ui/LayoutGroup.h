#pragma once
// Lines up the active children of its element in a row or a column, in sibling order: each
// child keeps its size along the line, children are `spacing` apart inside `padding`
// (x: left and right, y: top and bottom), and the whole line sits in the element by
// `childAlignment`. With `expandChildren` each child is stretched across the line's width
// (a column) or height (a row). Runs in every layout pass; a child's own anchors and
// position are overwritten (anchors go to the element's top-left corner).
#include "engine/core/SceneObject.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

enum class LayoutAxis : uint8_t { Horizontal, Vertical };

class LayoutGroup : public Behaviour {
  ENGINE_TYPE(LayoutGroup, Behaviour)

 public:
  LayoutAxis axis = LayoutAxis::Vertical;
  float spacing = 0;
  Vec2 padding{0, 0};
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool expandChildren = false;

  // Places the children now (layout passes call it).
  void Arrange();
  // Layout passes leave inactive groups alone; one that becomes active arranges at once.
  void OnEnable() override;
};

}  // namespace engine
