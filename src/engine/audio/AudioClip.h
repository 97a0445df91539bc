#pragma once
// A decoded sound: interleaved float samples (mono or stereo) at a known rate.
// Clips are cheap to copy: copies share one immutable sample buffer, so a clip can be
// handed to the audio thread while the game keeps its own copy.
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // The rate the engine mixes at; clips are decoded to it unless told otherwise.
  static constexpr int kDefaultSampleRate = 44100;

  // An empty clip: no name, zero length, plays nothing.
  AudioClip() = default;

  // Decodes a WAV or OGG Vorbis file (told apart by content, not by extension) to float
  // samples at `sampleRate`; more than two channels are mixed down to stereo. The clip's
  // name is the file name without folder and extension. A missing, unreadable or broken
  // file logs an error and gives a silent clip of zero length with that name.
  static AudioClip Load(const std::string& path, int sampleRate = kDefaultSampleRate);

  // A clip made from samples already in memory (interleaved, `channels` 1 or 2).
  // Invalid arguments log an error and give a silent clip.
  static AudioClip FromSamples(std::string name, int sampleRate, int channels, std::vector<float> samples);

  const std::string& Name() const;
  int SampleRate() const;
  int Channels() const;
  // Number of sample frames (one sample per channel each).
  int FrameCount() const;
  // Length in seconds.
  float Length() const;
  bool IsEmpty() const { return FrameCount() == 0; }
  // Interleaved samples, FrameCount() × Channels() values in -1..1.
  std::span<const float> Samples() const;
  // Largest absolute sample value.
  float Peak() const;

 private:
  struct Data {
    std::string name;
    int sampleRate = kDefaultSampleRate;
    int channels = 1;
    std::vector<float> samples;
  };
  explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  static AudioClip Silent(std::string name);

  std::shared_ptr<const Data> data_;
};

}  // namespace engine
