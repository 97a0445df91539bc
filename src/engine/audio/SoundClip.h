#pragma once
// A sound as an asset that components reference by path ("sounds/explosion.wav"):
// the decoded clip, shared by everything that plays it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"

namespace engine {

class SoundClip : public Object {
  ENGINE_TYPE(SoundClip, Object)

 public:
  AudioClip clip;

  // A clip asset made from a clip in memory (tests, generated sounds).
  static std::shared_ptr<SoundClip> Make(AudioClip clip);
  float length() const { return clip.Length(); }
};

// WAV and OGG files load as sound clips; a broken file gives a silent clip (and an error).
// The audio part's registration installs this loader.
void RegisterSoundLoader();

}  // namespace engine
