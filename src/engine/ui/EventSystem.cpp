/*
 * Turns the frame's touches and the mouse position into pointer events for handlers in the scene.
 * Process updates the canvas layouts before any hit test, feeds each touch to ProcessTouch, adds a
 * hovering mouse and lets go of pointers that have vanished. A PointerState per pointer id
 * remembers the hover, press, click and drag targets between frames. FindHandler chooses a target
 * by walking up from the object that was hit, and Send delivers the event to that object's
 * handlers.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiHitTest.h"

namespace engine {

ENGINE_REGISTER(EventSystem) { r.Field("dragThreshold", &EventSystem::dragThreshold); }

namespace {

// Holds plain pointers in the order of enabling, so a system must take itself out before it dies.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> systems;
  return systems;
}

std::vector<UiEventHandler*> HandlersOn(SceneObject& o, UiEventType type) {
  std::vector<UiEventHandler*> out;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->IsLive()) continue;
    if (auto* h = dynamic_cast<UiEventHandler*>(c.get()); h && h->HandlesUiEvent(type)) out.push_back(h);
  }
  return out;
}

bool Usable(const Ref<SceneObject>& o) { return o && o->activeInTree(); }

}  // namespace

EventSystem* EventSystem::current() {
  auto& all = Enabled();
  // Searched from the back, so the system enabled last wins, and an earlier one takes over again
  // when that one is disabled.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->alive() && (*it)->IsLive()) return *it;
  return nullptr;
}

Graphic* EventSystem::HitTestAt(Vec2 screenPoint) const {
  if (!HasOwner() || !object().scene()) return nullptr;
  return UiHitTest::Topmost(*object().scene(), screenPoint);
}

// The mouse is tested even with no button down, while a finger id counts only as long as Input
// knows the touch.
bool EventSystem::IsPointerOverUI(int pointerId) const {
  Vec2 position;
  if (pointerId == kMousePointerId) {
    position = Input::mousePosition();
  } else if (const Touch* t = Input::FindTouch(pointerId)) {
    position = t->position;
  } else {
    return false;
  }
  return HitTestAt(position) != nullptr;
}

bool EventSystem::IsPointerOverAnyUI(int pointerId) {
  EventSystem* es = current();
  return es && es->IsPointerOverUI(pointerId);
}

// A press on a label inside a button reaches the button when the label does not handle that type.
// Each type is looked up on its own, so press, click and drag may end up on different objects.
// Inactive objects are passed over without ending the walk.
SceneObject* EventSystem::FindHandler(SceneObject* from, UiEventType type) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    SceneObject& o = t->object();
    if (!o.alive() || !o.activeInTree()) continue;
    if (!HandlersOn(o, type).empty()) return &o;
  }
  return nullptr;
}

void EventSystem::Send(SceneObject* target, UiEventType type, const PointerEventData& data) {
  if (!target || !target->alive() || !target->activeInTree()) return;
  for (UiEventHandler* h : HandlersOn(*target, type)) h->OnUiEvent(type, data);
}

void EventSystem::UpdateHover(PointerState& s, SceneObject* hoverTarget, const PointerEventData& data) {
  if (s.hovered.get() == hoverTarget && (hoverTarget == nullptr || s.hovered)) return;
  Ref<SceneObject> previous = s.hovered;
  // The new target is stored before any handler runs, and the old one hears its exit before the
  // new one hears its enter.
  s.hovered = hoverTarget ? Ref<SceneObject>(hoverTarget) : Ref<SceneObject>();
  if (Usable(previous)) Send(previous.get(), UiEventType::PointerExit, data);
  if (hoverTarget) Send(hoverTarget, UiEventType::PointerEnter, data);
}

// Sends the release, then the click, then the end of a drag. The click needs the release point to
// lead to the same click handler as the press did, so pressing a button's edge and releasing over
// its label still clicks. A cancelled release skips only the click.
void EventSystem::Release(PointerState& s, bool cancelled, SceneObject* hit, const PointerEventData& data) {
  if (Usable(s.pressTarget)) Send(s.pressTarget.get(), UiEventType::PointerUp, data);
  if (!cancelled && Usable(s.clickTarget) && FindHandler(hit, UiEventType::PointerClick) == s.clickTarget.get())
    Send(s.clickTarget.get(), UiEventType::PointerClick, data);
  if (s.dragging && Usable(s.dragTarget)) Send(s.dragTarget.get(), UiEventType::EndDrag, data);
  s.down = s.dragging = false;
  s.pressTarget = s.clickTarget = s.dragTarget = nullptr;
}

void EventSystem::ProcessTouch(const Touch& touch) {
  PointerState& s = pointers_[touch.fingerId];
  Graphic* hitGraphic = HitTestAt(touch.position);
  SceneObject* hit = hitGraphic ? &hitGraphic->object() : nullptr;

  PointerEventData data;
  data.pointerId = touch.fingerId;
  data.position = touch.position;
  data.delta = touch.movement;
  data.hovered = hit ? Ref<SceneObject>(hit) : Ref<SceneObject>();
  // `data` holds copies of the pointer state, so this must run again after `s` changes and before
  // the next event goes out.
  auto refresh = [&] {
    data.pressPosition = s.pressPosition;
    data.dragging = s.dragging;
    data.pressed = s.pressTarget;
  };

  // Hover is settled before the phase is handled, so a finger that touches down sends its enter
  // before its press. A Button needs both to show as pressed.
  refresh();
  UpdateHover(s, FindHandler(hit, UiEventType::PointerEnter), data);

  switch (touch.phase) {
    case TouchPhase::Began: {
      if (s.down) Release(s, true, hit, data);  // a press we never saw end
      s.down = true;
      s.dragging = false;
      s.pressPosition = touch.position;
      auto ref = [](SceneObject* o) { return o ? Ref<SceneObject>(o) : Ref<SceneObject>(); };
      s.pressTarget = ref(FindHandler(hit, UiEventType::PointerDown));
      s.clickTarget = ref(FindHandler(hit, UiEventType::PointerClick));
      // BeginDrag is preferred, and an object that handles only Drag is still found by the second
      // search.
      SceneObject* drag = FindHandler(hit, UiEventType::BeginDrag);
      if (!drag) drag = FindHandler(hit, UiEventType::Drag);
      s.dragTarget = ref(drag);
      refresh();
      if (s.pressTarget) Send(s.pressTarget.get(), UiEventType::PointerDown, data);
      break;
    }
    case TouchPhase::Moved: {
      // Without a drag target movement does nothing here, so the press and a possible click
      // survive however far the pointer travels.
      if (!s.down || !Usable(s.dragTarget)) break;
      if (!s.dragging) {
        bool immediate = false;
        for (const auto& c : s.dragTarget->components())
          if (auto* h = dynamic_cast<UiEventHandler*>(c.get()); h && c->IsLive() && h->DragsWithoutThreshold())
            immediate = true;
        // Only a shorter distance waits: with a dragThreshold of 10, moving from (100, 100) to
        // (106, 108) is exactly 10 and starts the drag. One live handler that drags without a
        // threshold is enough to skip the test.
        if (!immediate && Vec2::Distance(touch.position, s.pressPosition) < dragThreshold) break;
        s.dragging = true;
        // Dragging something other than what was pressed lets go of the press.
        if (s.pressTarget.get() != s.dragTarget.get()) {
          refresh();
          if (Usable(s.pressTarget)) Send(s.pressTarget.get(), UiEventType::PointerUp, data);
          s.pressTarget = nullptr;
        }
        // The click survives only when the dragged object is also the one to be clicked; a button
        // inside a dragged list loses its click.
        if (s.clickTarget.get() != s.dragTarget.get()) s.clickTarget = nullptr;
        refresh();
        Send(s.dragTarget.get(), UiEventType::BeginDrag, data);
      }
      refresh();
      // Tested again because the BeginDrag handler may have deactivated or destroyed the target.
      if (Usable(s.dragTarget)) Send(s.dragTarget.get(), UiEventType::Drag, data);
      break;
    }
    case TouchPhase::Stationary: break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (s.down) Release(s, touch.phase == TouchPhase::Canceled, hit, data);
      if (touch.fingerId != kMousePointerId) UpdateHover(s, nullptr, data);  // a lifted finger hovers nothing
      break;
  }
}

void EventSystem::Process() {
  int frame = Engine::Exists() ? Engine::Current().framesRun() : -1;
  // A second call in the same frame does nothing, so no event is sent twice. Without an engine the
  // frame is -1 and each call is processed.
  if (frame == lastFrame_ && frame >= 0) return;
  lastFrame_ = frame;
  if (!HasOwner() || !object().scene()) return;
  Canvas::UpdateAllLayouts(*object().scene());

  std::set<int> seen;
  for (const Touch& t : Input::touches()) {
    seen.insert(t.fingerId);
    ProcessTouch(t);
  }
  // The mouse hovers while no button is down (a finger's stand-in mouse does not).
  if (!seen.count(kMousePointerId) && Input::touchCount() == 0 && Input::mouseMovedByDevice()) {
    seen.insert(kMousePointerId);
    Touch hover;
    hover.fingerId = kMousePointerId;
    hover.position = Input::mousePosition();
    // Stationary makes ProcessTouch update the hover and nothing else.
    hover.phase = TouchPhase::Stationary;
    ProcessTouch(hover);
  }
  // Pointers that went away without ending (input reset) are let go quietly.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    PointerEventData data;
    data.pointerId = it->first;
    // Released as cancelled and with nothing hit, so handlers get their release and drag end but
    // no click. Erasing the state afterwards lets a reused id start fresh.
    if (it->second.down) Release(it->second, true, nullptr, data);
    UpdateHover(it->second, nullptr, data);
    it = pointers_.erase(it);
  }
}

void EventSystem::ForgetPointers() {
  // Quietly: this runs while scenes are torn down, when no handler should run.
  pointers_.clear();
}

void EventSystem::OnEnable() {
  auto& all = Enabled();
  // Removing the system first keeps it in the list once and moves it to the end, where current()
  // looks first.
  std::erase(all, this);
  all.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Enabled(), this);
  ForgetPointers();
}

// Removed here as well, so that no dangling pointer stays in the list should destruction come
// without a disable.
void EventSystem::OnDestroyed() { std::erase(Enabled(), this); }

void EventSystem::OnFrame() { Process(); }

}  // namespace engine
