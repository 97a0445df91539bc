#pragma once
// Chooses one of several virtual cameras from an animator: either by a bool parameter
// (`parameter` set: `cameraWhenTrue` or `cameraWhenFalse`) or by the animator's current
// state on layer 0 (`instructions`: state name -> camera). The camera rig treats it
// like a virtual camera of priority `priority`; the cameras it chooses between are not
// candidates of their own.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

class StateDrivenCamera : public Behaviour {
  ENGINE_TYPE(StateDrivenCamera, Behaviour)

 public:
  struct Instruction {
    ENGINE_STRUCT(Instruction)
    std::string state;
    Ref<VirtualCamera> camera;
  };

  int priority = 10;
  Ref<Animator> animator;
  std::string parameter;  // a bool parameter of `animator`; empty: choose by state
  Ref<VirtualCamera> cameraWhenTrue;
  Ref<VirtualCamera> cameraWhenFalse;
  std::vector<Instruction> instructions;
  Ref<VirtualCamera> defaultCamera;  // when no state matches

  // The chosen camera if it is active and enabled; null otherwise.
  VirtualCamera* SelectedCamera();
  // True when `camera` is one this chooser picks between.
  bool Manages(const VirtualCamera& camera) const;
};

}  // namespace engine
