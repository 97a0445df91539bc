/*
 * Subscribes to the anchor event of the object's Fracta at start and gives each object reported
 * there a Gravity2D.
 */
#include "scenery/EventAttachGravity.h"

#include "destruction/Fracta.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "scenery/Gravity2D.h"

using namespace engine;

ENGINE_REGISTER(EventAttachGravity) {}

void EventAttachGravity::OnStart() {
  auto* destructible = Get<Fracta>();
  if (!destructible) {
    Log::Warning("EventAttachGravity on \"{}\" finds no destructible component to listen to", object().name);
    return;
  }
  Ref<EventAttachGravity> self(this);
  // The callback holds a Ref and tests it before use, because the event may fire after this
  // component is gone.
  destructible->AddAnchorEvent([self](FractaEvent& e) {
    if (self) self->OnLoose(e);
  });
}

void EventAttachGravity::OnLoose(FractaEvent& event) {
  for (const Ref<SceneObject>& loose : event.reportList) {
    if (!loose) continue;
    loose->Add<Gravity2D>();
    if (auto* handler = loose->Get<EventAttachGravity>()) Destroy(handler);
  }
}
