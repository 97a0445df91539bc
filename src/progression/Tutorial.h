#pragma once
// A tutorial panel shown on the first few runs only: every showing of any tutorial panel
// counts in the stored "Tutorial" counter.
#include "engine/core/Component.h"

class Tutorial : public engine::Behaviour {
  ENGINE_TYPE(Tutorial, engine::Behaviour)

 public:
  int showUpTimes = 3;

  // Bound to the panel's close button: hides the panel.
  void Disable();

  void OnCreate() override;
};
