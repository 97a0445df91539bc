#pragma once
// The sound output: a mixer of groups, the voices playing through it, and the device that
// consumes the mixed audio. Either the sound card (SDL audio, mixed on SDL's audio thread)
// or a silent device that mixes the same way, driven by the game's frame time, and throws
// the audio away. Headless runs use the silent device; so does a machine where the sound
// card cannot be opened.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/VoiceMixer.h"

namespace engine {

class AudioDevice {
 public:
  // The output rate; the sound card is opened at it (SDL converts if the card differs).
  static constexpr int kSampleRate = AudioClip::kDefaultSampleRate;
  static constexpr int kBlockFrames = 1024;

  // Opens the sound card, or the silent device when `headless`. If the sound card cannot
  // be opened this logs a warning and returns the silent device. Never null.
  static std::unique_ptr<AudioDevice> Open(bool headless);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True for the silent device.
  bool IsSilent() const { return deviceId_ == 0; }
  int SampleRate() const { return kSampleRate; }

  AudioMixer& Mixer() { return mixer_; }
  const AudioMixer& Mixer() const { return mixer_; }

  // Plays `clip` from the start; the handle controls it while it plays.
  AudioVoice Play(const AudioClip& clip, const PlaySettings& settings = {});
  // Plays `clip` once, independent of anything else playing.
  AudioVoice PlayOneShot(const AudioClip& clip, float volume = 1.0f, AudioGroupId group = kMasterGroup);
  void StopAll();

  // Silent device: mixes the next `seconds` of audio (the game calls it once a frame with
  // the frame time). The sound card keeps its own time, so there it does nothing.
  void Advance(float seconds);

  // Voices still being mixed.
  int ActiveVoiceCount() const { return voices_.ActiveVoiceCount(); }
  // Largest absolute sample of the audio mixed last: by the last Advance on the silent
  // device (0 if it mixed nothing), by the last callback on the sound card.
  float LastPeak() const;
  // Stereo frames mixed so far by Advance.
  long long MixedFrames() const { return mixedFrames_; }

 private:
  AudioDevice();
  static void Callback(void* self, unsigned char* stream, int bytes);

  AudioMixer mixer_;
  VoiceMixer voices_;
  unsigned deviceId_ = 0;  // SDL device id; 0 for the silent device
  double pendingFrames_ = 0;
  long long mixedFrames_ = 0;
  float advancePeak_ = 0;
  std::vector<float> block_;
};

}  // namespace engine
