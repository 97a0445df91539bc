#pragma once
// On creation, sets the "Speed" parameter of the object's animation state machine to a
// value drawn uniformly between `minValue` and `maxValue`, so copies of one animated prop
// do not move in step.
#include "engine/core/Component.h"

class RandomAnimationSpeed : public engine::Behaviour {
  ENGINE_TYPE(RandomAnimationSpeed, engine::Behaviour)

 public:
  float minValue = 0.5f;
  float maxValue = 2;

  void OnCreate() override;
};
