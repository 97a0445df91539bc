#pragma once
// A camera position the rig can show: a lens (orthographic size), an optional follow
// target reached with damping and a screen offset, framing of a target group, and an
// optional noise stage (a CameraNoise on the same object). Its object's transform is
// where it stands: with a follow target the camera moves its object there, without one
// code or data place it. The camera rig on the primary camera shows the live virtual
// camera (the enabled one of highest priority, or a state-driven camera's choice).
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/rig/CameraState.h"

namespace engine {

class CameraNoise;

class VirtualCamera : public Behaviour {
  ENGINE_TYPE(VirtualCamera, Behaviour)

 public:
  struct Lens {
    ENGINE_STRUCT(Lens)
    float halfHeight = 5;
  };

  int priority = 10;
  Ref<Transform> follow;
  // Seconds to close almost all (99 %) of the gap to the follow target, per axis; 0 snaps.
  Vec2 damping{1, 1};
  // Where the target sits on screen, as a fraction of the view from its centre (-0.5..0.5).
  Vec2 screenOffset{0, 0};
  Lens lens;

  // Framing, when the follow target carries a TargetGroup: the lens is sized so that the
  // group's box (members grown by their radii) fills the view but for `framingPadding`
  // of it on every side, within the size bounds.
  bool frameGroup = true;
  float framingPadding = 0.1f;  // 0..0.45
  float minHalfHeight = 1;
  float maxHalfHeight = 100;
  float sizeDamping = 1;  // seconds, like `damping`

  // The noise stage on this object, or null.
  CameraNoise* noise() const;
  // The state computed by the last update (noise included).
  const CameraState& state() const { return state_; }
  // The orthographic size that frames the follow target's group at `aspect` (width /
  // height), before damping; the lens size when there is no group to frame.
  float FramingSize(float aspect) const;

  // Moves toward the follow target and refreshes the state; runs once per frame however
  // often it is called (the camera rig calls it for every virtual camera).
  void UpdateCamera(float frameSeconds, float aspect);
  // The next update places the camera at its target at once (no damping).
  void SnapToTarget() { placed_ = false; }

  void OnEnable() override { placed_ = false; }

 private:
  CameraState state_;
  bool placed_ = false;
  int updatedFrame_ = -1;
};

}  // namespace engine
