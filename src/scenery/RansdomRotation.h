#pragma once
// On creation, tilts the object by a random angle between -range and range degrees about
// z (its x and y angles become 0).
#include "engine/core/Component.h"

class RansdomRotation : public engine::Behaviour {
  ENGINE_TYPE(RansdomRotation, engine::Behaviour)

 public:
  float range = 45;

  void OnCreate() override;
};
