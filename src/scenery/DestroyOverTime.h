#pragma once
// Removes its object `lifeTime` seconds of game time after creation.
#include "engine/core/Component.h"

class DestroyOverTime : public engine::Behaviour {
  ENGINE_TYPE(DestroyOverTime, engine::Behaviour)

 public:
  float lifeTime = 0;

  void OnCreate() override;
};
