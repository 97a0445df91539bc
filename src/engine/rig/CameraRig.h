#pragma once
// Drives the camera on its object from the virtual cameras. Each late frame it updates
// every target group and virtual camera, picks the live one (the enabled candidate of
// highest priority: a free virtual camera, or a state-driven camera's choice), and when
// that changes blends from the previous view to the new one with an eased curve. The
// result goes into the camera's position, roll and orthographic size.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/rig/CameraState.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

class CameraRig : public Behaviour {
  ENGINE_TYPE(CameraRig, Behaviour)

 public:
  enum class BlendStyle { Cut, Linear, EaseIn, EaseOut, EaseInOut };
  struct Blend {
    ENGINE_STRUCT(Blend)
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 1;  // seconds
  };
  // A blend between two cameras named by their objects ("*" stands for any camera).
  struct CustomBlend {
    ENGINE_STRUCT(CustomBlend)
    std::string from = "*";
    std::string to = "*";
    Blend blend;
  };

  Blend defaultBlend;
  std::vector<CustomBlend> customBlends;
  bool ignoreTimeScale = false;  // blend and damp by real time

  VirtualCamera* activeCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 through the current blend (1 when not blending).
  float blendProgress() const;
  // What the camera shows (after the last update).
  const CameraState& output() const { return output_; }
  // The blend used from one camera to another.
  Blend BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const;
  // Runs the rig for `frameSeconds` seconds (the late frame step does this every frame).
  void UpdateRig(float frameSeconds);

  void OnLateFrame() override;

 private:
  VirtualCamera* ChooseLive() const;
  void Write();

  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;  // the camera blended from, while it keeps moving
  CameraState fromFrozen_;   // or the view at the moment a blend was cut short
  bool fromIsFrozen_ = false;
  bool blending_ = false;
  float elapsed_ = 0;
  Blend blend_;
  CameraState output_;
  bool hasOutput_ = false;
};

}  // namespace engine
