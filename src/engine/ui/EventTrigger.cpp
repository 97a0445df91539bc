/*
 * Turns pointer events into calls by name. The entries decide which kinds the component claims,
 * and an incoming event runs the calls of the entries of its kind before `triggered` tells code.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER_STRUCT(EventTriggerEntry) {
  r.Field("kind", &EventTriggerEntry::kind);
  r.Field("callback", &EventTriggerEntry::callback);
}

ENGINE_REGISTER(EventTrigger) {
  EnumNames::Register(typeid(UiEventType), {"PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick",
                                            "BeginDrag", "Drag", "EndDrag"});
  r.Field("entries", &EventTrigger::entries);
}

void EventTrigger::AddCall(UiEventType type, CallBinding call) {
  for (EventTriggerEntry& e : entries)
    if (e.kind == type) {
      e.callback.push_back(std::move(call));
      return;
    }
  entries.push_back({type, {std::move(call)}});
}

void EventTrigger::Listen(UiEventType type) {
  // An entry without calls is enough for HandlesUiEvent to claim the kind; a kind already present
  // gains no second entry.
  if (!HandlesUiEvent(type)) entries.push_back({type, {}});
}

bool EventTrigger::HandlesUiEvent(UiEventType type) const {
  for (const EventTriggerEntry& e : entries)
    if (e.kind == type) return true;
  return false;
}

void EventTrigger::OnUiEvent(UiEventType type, const PointerEventData& data) {
  // The loop runs over a copy, since a call may change `entries` and so invalidate its iterators.
  std::vector<EventTriggerEntry> snapshot = entries;
  for (const EventTriggerEntry& e : snapshot)
    if (e.kind == type) InvokeAll(e.callback, "EventTrigger on \"" + object().name + "\"");
  triggered.Invoke(type, data);
}

}  // namespace engine
