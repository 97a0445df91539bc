#pragma once
// The scene's user-interface event system (one per scene; the last one enabled is current).
// Once per frame — in the UI module's input stage, after the input state was updated, or
// in its own frame step when no UI module runs — it lays out the canvases and turns every
// touch (the mouse's left button included) into pointer events for the topmost pointer
// target under it: enter and exit, down, up, click (released over the object it went down
// on), and drag begin, drag and drag end for the object where the press began.
#include <map>

#include "engine/core/SceneObject.h"
#include "engine/input/Touch.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class EventSystem : public Behaviour {
  ENGINE_TYPE(EventSystem, Behaviour)

 public:
  // Pixels a pointer must move while down before a drag begins.
  float dragThreshold = 10;

  // The current event system, or null.
  static EventSystem* current();
  // Whether the pointer (the mouse by default, or a finger id) is over a pointer target of
  // an enabled canvas.
  bool IsPointerOverUI(int pointerId = kMousePointerId) const;
  // The same through the current event system; false when there is none.
  static bool IsPointerOverAnyUI(int pointerId = kMousePointerId);
  // The topmost pointer target under a screen point, or null.
  Graphic* HitTestAt(Vec2 screenPoint) const;

  // Sends this frame's pointer events (runs once per frame; later calls do nothing).
  void Process();

  // Event routing, also for code that sends events itself.
  // The nearest object from `from` up through its parents with an enabled handler of `type`.
  static SceneObject* FindHandler(SceneObject* from, UiEventType type);
  // Sends the event to every enabled handler of `type` on `target`.
  static void Send(SceneObject* target, UiEventType type, const PointerEventData& data);

  void OnEnable() override;
  // Disabling forgets the pointers without sending them any event.
  void OnDisable() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  struct PointerState {
    Vec2 pressPosition;
    bool down = false;
    bool dragging = false;
    Ref<SceneObject> hovered, pressTarget, clickTarget, dragTarget;
  };
  void ProcessTouch(const Touch& touch);
  void UpdateHover(PointerState& s, SceneObject* hoverTarget, const PointerEventData& data);
  void Release(PointerState& s, bool cancelled, SceneObject* hit, const PointerEventData& data);
  void ForgetPointers();

  std::map<int, PointerState> pointers_;
  int lastFrame_ = -1;
};

}  // namespace engine
