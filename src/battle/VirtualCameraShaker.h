#pragma once
// Shakes the virtual camera on its object by raising its noise for a while; at rest the
// noise keeps a slight idle sway. Overlapping shakes are not cancelled: the first one to
// end resets the noise.
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"

class VirtualCameraShaker : public engine::Behaviour {
  ENGINE_TYPE(VirtualCameraShaker, engine::Behaviour)

 public:
  float IdleAmplitude = 0.1f;
  float IdleFrequency = 1;
  float DefaultShakeAmplitude = 0.5f;
  float DefaultShakeFrequency = 10;
  engine::Ref<engine::CameraNoise> _perlin;
  engine::Ref<engine::VirtualCamera> _virtualCamera;

  void OnCreate() override;
  void OnStart() override;
  // A shake with the default amplitude and frequency.
  virtual void ShakeCamera(float duration);
  virtual void ShakeCamera(float duration, float amplitude, float frequency);
  // The shake itself: the given noise for `duration` seconds, then the idle noise.
  virtual engine::Sequence ShakeCameraCo(float duration, float amplitude, float frequency);
  // Back to the idle noise.
  virtual void CameraReset();

 private:
  void SetNoise(float amplitude, float frequency);
};
