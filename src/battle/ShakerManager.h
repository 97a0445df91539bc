#pragma once
// Shakes every listed virtual camera at once (each explosion asks for it).
#include <vector>

#include "engine/core/Component.h"

class VirtualCameraShaker;

class ShakerManager : public engine::Behaviour {
  ENGINE_TYPE(ShakerManager, engine::Behaviour)

 public:
  static constexpr float kShakeDuration = 0.2f;

  static engine::Ref<ShakerManager> instance;

  std::vector<engine::Ref<VirtualCameraShaker>> shakers;

  // A short shake with the default strength on each shaker, in list order.
  void Shake();

  void OnCreate() override;
};
