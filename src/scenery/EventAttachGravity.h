#pragma once
// Gives loose pieces a pull toward their parent: before the first frame it listens to the
// anchor event of its object's destructible component; every object the event reports gets
// a Gravity2D, and that object's own EventAttachGravity is removed, so each is handled once.
#include "engine/core/Component.h"

class FractaEvent;

class EventAttachGravity : public engine::Behaviour {
  ENGINE_TYPE(EventAttachGravity, engine::Behaviour)

 public:
  void OnStart() override;

  void OnLoose(FractaEvent& event);
};
