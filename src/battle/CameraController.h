#pragma once
// Switches the battle view between the camera that frames both tanks and the one that
// follows a single object: a launched rocket is followed, and some time after its
// explosion the view returns to both tanks. The camera rig's choice is driven by the bool
// "Specific" of `cameraAnimator`.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/rig/VirtualCamera.h"

class CameraController : public engine::Behaviour {
  ENGINE_TYPE(CameraController, engine::Behaviour)

 public:
  static engine::Ref<CameraController> instance;

  engine::Ref<engine::Animator> cameraAnimator;
  // The camera that follows one object.
  engine::Ref<engine::VirtualCamera> spesificCamera;

  // Follows `target` from now on.
  void ZoomTo(engine::Ref<engine::Transform> target);
  // Back to both tanks `wait` seconds from now.
  void ZoomOut(float wait);
  void InternalZoomOut();

  void OnCreate() override;

 private:
  void SetSpecific(bool following);
};
