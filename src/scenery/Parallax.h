#pragma once
// A backdrop layer that follows a camera by a fraction of its motion: factor 1 keeps the
// layer fixed on screen (infinitely far), 0 leaves it fixed in the world, values between
// give depth. Placed once per physics step, the object's own z kept; no wrap-around.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class Parallax : public engine::Behaviour {
  ENGINE_TYPE(Parallax, engine::Behaviour)

 public:
  engine::Ref<engine::Transform> targetCamera;  // empty: the main camera
  float parallaxH = 1;
  float parallaxV = 1;
  float startPosH = 0;
  float startPosV = 0;
  float distanceH = 0;
  float distanceV = 0;

  void OnStart() override;
  void OnFixedStep() override;
};
