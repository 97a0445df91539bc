#pragma once
// Lets the player pinch, scroll and drag the battle view while zooming is switched on and
// a side has its turn. The lens size of `targetCamera` stays within [minZoom, maxZoom].
#include "engine/core/Component.h"
#include "engine/rig/VirtualCamera.h"

class CameraZoom : public engine::Behaviour {
  ENGINE_TYPE(CameraZoom, engine::Behaviour)

 public:
  float zoomSpeed = 5;
  float minZoom = 1.5f;
  float maxZoom = 5.9f;
  bool canZoom = false;
  engine::Ref<engine::VirtualCamera> targetCamera;
  // The world point where the current drag began.
  engine::Vec3 touchStart;

  void ActivateZoom();
  void DeactivateZoom();
  // Shrinks the view by `increment` (the main camera's size minus it), within the bounds.
  void Zoom(float increment);

  void OnFixedStep() override;
};
