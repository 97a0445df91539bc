#pragma once
// Calls by name on pointer events of its element, one entry per event kind:
//   {"type": "EventTrigger", "entries": [
//     {"kind": "BeginDrag", "callback": [{"target": {"ref": 3}, "method": "PlayerClearOffset"}]},
//     {"kind": "EndDrag",   "callback": [{"target": {"ref": 3}, "method": "PlayerSetOffset"}]}]}
// It takes only the event kinds it has entries for (others go on to the parents).
// `triggered` tells code of each of those events, after the entry's calls.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CallBinding.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

struct EventTriggerEntry {
  ENGINE_STRUCT(EventTriggerEntry)
  UiEventType kind = UiEventType::PointerClick;
  std::vector<CallBinding> callback;
};

class EventTrigger : public Behaviour, public UiEventHandler {
  ENGINE_TYPE(EventTrigger, Behaviour)

 public:
  std::vector<EventTriggerEntry> entries;
  Event<UiEventType, const PointerEventData&> triggered;

  // Adds a call for an event kind (code-made triggers).
  void AddCall(UiEventType type, CallBinding call);
  // Takes events of this kind (for `triggered`) without calls of its own.
  void Listen(UiEventType type);

  bool HandlesUiEvent(UiEventType type) const override;
  void OnUiEvent(UiEventType type, const PointerEventData& data) override;
};

}  // namespace engine
