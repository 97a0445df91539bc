#pragma once
// The software mixer: every playing voice, mixed into interleaved stereo float blocks.
// A limiter on the sum keeps the output below kLimiterCeiling (-1 dBFS): a frame that would
// go over lowers the gain at once, just enough, and the gain then recovers smoothly over
// about kLimiterReleaseSeconds; below the ceiling the mix passes untouched. Many explosions
// at once therefore sound loud but never clip.
// The same code serves the sound card's callback and the silent device, so what tests
// measure on the silent device is what a player would hear. The voice list is guarded by a
// mutex that the game thread holds only to add or stop voices; volumes and pitches reach
// the mixing thread through each voice's atomics.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

struct PlaySettings {
  float volume = 1.0f;  // linear, 0 and up
  float pitch = 1.0f;   // speed factor, kMinPitch..kMaxPitch
  bool loop = false;
  AudioGroupId group = kMasterGroup;
};

class VoiceMixer {
 public:
  static constexpr int kOutputChannels = 2;
  // Voices beyond this many are refused (with a warning) rather than overloading the mix.
  static constexpr int kMaxVoices = 64;
  // Volume changes, starts after a change and stops are ramped over this many frames.
  static constexpr int kRampFrames = 256;
  static constexpr float kLimiterCeiling = 0.891f;  // -1 dBFS
  static constexpr float kLimiterReleaseSeconds = 0.15f;

  // `mixer` supplies the group gains and must outlive this object.
  VoiceMixer(int sampleRate, const AudioMixer& mixer);
  // Ends every voice: their handles report not playing.
  ~VoiceMixer();
  VoiceMixer(const VoiceMixer&) = delete;
  VoiceMixer& operator=(const VoiceMixer&) = delete;

  // Starts `clip` from its beginning. An empty clip starts nothing and gives a handle to
  // nothing.
  AudioVoice Start(const AudioClip& clip, const PlaySettings& settings);
  // Stops every voice at once (no fade).
  void StopAll();

  // Writes `frames` stereo frames into `out` (2 × frames floats), overwriting it, and
  // advances every voice by that much. Called on the audio thread.
  void Mix(float* out, int frames);

  int SampleRate() const { return sampleRate_; }
  // Voices that are still mixed (a stopped voice counts until its fade ends).
  int ActiveVoiceCount() const;
  // Largest absolute output sample of the last Mix call.
  float LastPeak() const { return lastPeak_.load(); }

 private:
  struct Voice {
    AudioClip clip;
    std::shared_ptr<VoiceControl> control;
    double position = 0;  // in clip frames
    bool loop = false;
    AudioGroupId group = kMasterGroup;
    float gain = 0;  // gain applied at the end of the last block
  };
  // Adds the voice's next `frames` frames to `out`; returns false once the voice has ended.
  bool MixVoice(Voice& voice, float groupGain, float* out, int frames) const;

  const int sampleRate_;
  const AudioMixer& mixer_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<float> groupGains_;  // scratch, used only inside Mix
  std::atomic<float> lastPeak_{0.0f};
  float limiterGain_ = 1.0f;  // used only inside Mix
};

}  // namespace engine
