#pragma once
// Removes its object at the first frame after 2 seconds of real time have passed since its
// start, whatever game time is doing (paused or scaled).
#include "engine/core/Component.h"
#include "geometry/TimerHelper.h"

class DestroyTimer : public engine::Behaviour {
  ENGINE_TYPE(DestroyTimer, engine::Behaviour)

 public:
  static constexpr double kLifeMilliseconds = 2000;
  TimerHelper timer;

  void OnStart() override;
  void OnFrame() override;
};
