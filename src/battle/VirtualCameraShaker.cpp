/*
 * Switches a camera noise stage between idle and shake levels. OnCreate finds the stage, OnStart
 * applies the idle level, and ShakeCamera starts a sequence that sets the shake level, waits and
 * calls CameraReset. Both levels go through SetNoise, which does nothing without a stage.
 */
#include "battle/VirtualCameraShaker.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace engine;

ENGINE_REGISTER(VirtualCameraShaker) {
  r.Field("IdleAmplitude", &VirtualCameraShaker::IdleAmplitude);
  r.Field("IdleFrequency", &VirtualCameraShaker::IdleFrequency);
  r.Field("DefaultShakeAmplitude", &VirtualCameraShaker::DefaultShakeAmplitude);
  r.Field("DefaultShakeFrequency", &VirtualCameraShaker::DefaultShakeFrequency);
  // ShakeCamera is overloaded, so the cast is needed to pick the version that takes only a
  // duration.
  r.Method("ShakeCamera", static_cast<void (VirtualCameraShaker::*)(float)>(&VirtualCameraShaker::ShakeCamera));
  r.Method("CameraReset", &VirtualCameraShaker::CameraReset);
}

void VirtualCameraShaker::OnCreate() {
  _virtualCamera = Ref<VirtualCamera>(Get<VirtualCamera>());
  // A CameraNoise on this object is looked up only when there is no virtual camera; a virtual
  // camera without noise leaves the reference empty.
  _perlin = Ref<CameraNoise>(_virtualCamera ? _virtualCamera->noise() : Get<CameraNoise>());
  if (!_perlin) Log::Warning("VirtualCameraShaker: \"{}\" has no camera noise stage to shake", object().name);
}

void VirtualCameraShaker::OnStart() { CameraReset(); }

void VirtualCameraShaker::ShakeCamera(float duration) {
  ShakeCamera(duration, DefaultShakeAmplitude, DefaultShakeFrequency);
}

void VirtualCameraShaker::ShakeCamera(float duration, float amplitude, float frequency) {
  StartSequence(ShakeCameraCo(duration, amplitude, frequency));
}

Sequence VirtualCameraShaker::ShakeCameraCo(float duration, float amplitude, float frequency) {
  Sequence shake;
  // The levels are captured by value because the steps can run after this function has returned.
  // The idle level is read only when the wait ends.
  shake.Do([this, amplitude, frequency] { SetNoise(amplitude, frequency); })
      .Wait(duration)
      .Do([this] { CameraReset(); });
  return shake;
}

void VirtualCameraShaker::CameraReset() { SetNoise(IdleAmplitude, IdleFrequency); }

void VirtualCameraShaker::SetNoise(float amplitude, float frequency) {
  if (!_perlin) return;
  _perlin->amplitudeGain = amplitude;
  _perlin->frequencyGain = frequency;
}
