/*
 * Answers two questions for the camera rig: which camera an animator currently calls for, and
 * which cameras are withheld from the open competition. SelectedCamera reads the animator afresh
 * on each call and keeps no state of its own.
 */
#include "engine/core/SceneObject.h"
#include "engine/rig/StateDrivenCamera.h"

namespace engine {

ENGINE_REGISTER_NESTED_STRUCT(StateDrivenCamera, Instruction) {
  r.Field("state", &StateDrivenCamera::Instruction::state);
  r.Field("camera", &StateDrivenCamera::Instruction::camera);
}
ENGINE_REGISTER(StateDrivenCamera) {
  r.Field("priority", &StateDrivenCamera::priority);
  r.Field("animator", &StateDrivenCamera::animator);
  r.Field("parameter", &StateDrivenCamera::parameter);
  r.Field("cameraWhenTrue", &StateDrivenCamera::cameraWhenTrue);
  r.Field("cameraWhenFalse", &StateDrivenCamera::cameraWhenFalse);
  r.Field("instructions", &StateDrivenCamera::instructions);
  r.Field("defaultCamera", &StateDrivenCamera::defaultCamera);
}

namespace {
VirtualCamera* Usable(const Ref<VirtualCamera>& c) { return c && c->IsLive() ? c.get() : nullptr; }
}  // namespace

VirtualCamera* StateDrivenCamera::SelectedCamera() {
  if (!animator) return Usable(defaultCamera);
  // A set parameter overrides the instructions, and an unusable camera here gives null, not
  // defaultCamera.
  if (!parameter.empty()) return Usable(animator->GetBool(parameter) ? cameraWhenTrue : cameraWhenFalse);
  const std::string state = animator->GetCurrentStateName();
  // The first entry for the state decides, even if its camera is unusable; later duplicates are
  // not tried.
  for (const Instruction& i : instructions)
    if (i.state == state) return Usable(i.camera);
  return Usable(defaultCamera);
}

// Checks every slot whichever mode is in use, so a camera left in an idle slot is managed too.
bool StateDrivenCamera::Manages(const VirtualCamera& camera) const {
  auto is = [&](const Ref<VirtualCamera>& c) { return c.get() == &camera; };
  if (is(cameraWhenTrue) || is(cameraWhenFalse) || is(defaultCamera)) return true;
  for (const Instruction& i : instructions)
    if (is(i.camera)) return true;
  return false;
}

}  // namespace engine
