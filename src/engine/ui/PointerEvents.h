#pragma once
// Pointer events of the user interface and the interface of the components that take them.
// The event system sends each event to the nearest object, from the element under the
// pointer up through its parents, that has an enabled component handling that kind; every
// such component on that object gets it. Drag events go to the object found when the
// pointer went down, whatever lies under the pointer later.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

enum class UiEventType : uint8_t {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,  // down and up on the same object
  BeginDrag,     // the pointer moved past the drag threshold while down
  Drag,          // each move after that
  EndDrag,       // the pointer went up (or was cancelled) while dragging
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels
  Vec2 delta;          // since the previous frame
  Vec2 pressPosition;  // where it went down
  bool dragging = false;
  Ref<SceneObject> hovered;  // the object under the pointer (the hit element's)
  Ref<SceneObject> pressed;  // the object the press went to
};

class UiEventHandler {
 public:
  virtual ~UiEventHandler() = default;
  virtual bool HandlesUiEvent(UiEventType type) const = 0;
  virtual void OnUiEvent(UiEventType type, const PointerEventData& data) = 0;
  // True: a drag begins with the first movement instead of after the drag threshold.
  virtual bool DragsWithoutThreshold() const { return false; }
};

}  // namespace engine
