#pragma once
// Scene-wide physics settings: a scene that needs another global gravity carries one of
// these. Gravity is set when the component is created and stays for later scenes until
// another setting changes it.
#include "engine/core/Component.h"

namespace engine {

class PhysicsSettings : public Component {
  ENGINE_TYPE(PhysicsSettings, Component)

 public:
  Vec2 gravity{0, -9.81f};
  void OnCreate() override;
};

}  // namespace engine
