#pragma once
// Spins a wheel from the keyboard: while the space key is held, a clockwise torque of 15
// acts on the object's body each frame. The wheel keeps its place by its body's own
// constraint (frozen position, free rotation), which the scene sets.
#include "engine/core/Component.h"

class ControllWheel : public engine::Behaviour {
  ENGINE_TYPE(ControllWheel, engine::Behaviour)

 public:
  static constexpr float kTorque = -15;

  void OnFrame() override;
};
