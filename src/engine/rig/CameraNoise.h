#pragma once
// The noise stage of a virtual camera (on the same object): a smooth Perlin shake of the
// camera's position and roll. The amplitude gain scales how far it shakes (0: not at
// all), the frequency gain how fast; the noise's own clock runs at the frequency gain, so
// changing the gains never makes the camera jump.
#include "engine/core/Component.h"

namespace engine {

class CameraNoise : public Behaviour {
  ENGINE_TYPE(CameraNoise, Behaviour)

 public:
  float amplitudeGain = 1;
  float frequencyGain = 1;
  Vec2 positionAmplitude{0.3f, 0.3f};  // world units at gain 1
  float rotationAmplitude = 1.0f;      // degrees of roll at gain 1
  float frequency = 1.0f;              // noise cycles per second at gain 1
  int seed = 0;                        // 0: derived from the object, so cameras shake differently

  // Advances the noise clock (the camera rig calls it once a frame).
  void Advance(float seconds);
  // The current displacement and roll (degrees).
  Vec2 positionOffset() const;
  float rotationOffset() const;

 private:
  float Channel(int index) const;  // -1..1
  double clock_ = 0;
};

}  // namespace engine
