#pragma once
// Pulls its body toward its parent with a constant force of 10 once per frame, whatever
// the distance (so the total effect follows the frame rate).
#include "engine/core/Component.h"
#include "engine/physics/Body2D.h"

class Gravity2D : public engine::Behaviour {
  ENGINE_TYPE(Gravity2D, engine::Behaviour)

 public:
  static constexpr float kPull = 10;
  engine::Ref<engine::Body2D> body;

  void OnStart() override;
  void OnFrame() override;
};
