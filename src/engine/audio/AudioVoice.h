#pragma once
// A handle to one playing sound. The game changes its volume and pitch or stops it while
// the audio thread mixes it; the two sides share only a few atomic values. A handle stays
// safe to use after its sound has ended and after the device is gone.
#include <atomic>
#include <memory>

namespace engine {

// The values a voice's handle and the mixer share.
struct VoiceControl {
  std::atomic<float> volume{1.0f};
  std::atomic<float> pitch{1.0f};
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> finished{false};
  std::atomic<double> position{0.0};  // seconds into the clip, as last mixed
};

// Pitch is kept within this range (a factor on the playback speed).
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 8.0f;

class AudioVoice {
 public:
  // A handle to nothing: never playing, changes are ignored.
  AudioVoice() = default;
  explicit AudioVoice(std::shared_ptr<VoiceControl> control) : control_(std::move(control)) {}

  // True from the start until a one-shot has played to its end, or until Stop().
  bool IsPlaying() const;
  // Ends the sound with a fade of a few milliseconds; IsPlaying() is false at once.
  void Stop();

  // Linear volume factor, 0 (silent, still playing) and up; changes are ramped over one
  // mixed block so that they do not click.
  void SetVolume(float volume);
  float Volume() const;
  // Playback speed factor; 2 plays an octave higher in half the time.
  void SetPitch(float pitch);
  float Pitch() const;
  // Seconds into the clip as last mixed (for a loop, within the current pass).
  double Time() const;

  bool IsValid() const { return control_ != nullptr; }

 private:
  std::shared_ptr<VoiceControl> control_;
};

}  // namespace engine
