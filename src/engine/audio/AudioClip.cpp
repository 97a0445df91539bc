/*
 * Builds clips from sound files or from samples in memory and answers queries about them. Both
 * ways check their input, sanitize the samples and only then put them in a data block that is
 * const from there on, which is what lets copies share it. Input that fails is logged and becomes
 * a named clip without samples, so callers get a usable object either way. The queries also accept
 * a default-constructed clip, which has no data block.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Name() returns a reference, so a clip without data needs a string that outlives the call.
const std::string& EmptyName() {
  static const std::string name;
  return name;
}

// The sound file's bytes, read through the bounded reader (regular files only, size-limited).
std::optional<std::string> ReadSoundFile(const std::string& path, std::string& error) {
  std::string bytes;
  if (!ReadBoundedFile(path, SizeLimitOf(FileKind::Sound), bytes, error)) return std::nullopt;
  return bytes;
}

// Keeps every sample finite and within -1..1; decoders may overshoot slightly.
void Sanitize(std::vector<float>& samples) {
  // The finite test comes first because clamping would let NaN through; 1.2 becomes 1, NaN becomes
  // 0.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

AudioClip AudioClip::Silent(std::string name) {
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  return AudioClip(std::move(data));
}

AudioClip AudioClip::Load(const std::string& path, int sampleRate) {
  std::string name = std::filesystem::path(path).stem().string();
  std::string error;
  auto bytes = ReadSoundFile(path, error);
  std::optional<DecodedAudio> decoded;
  // Decoding is skipped when reading failed, so `error` still holds the read failure when it is
  // logged.
  if (bytes)
    decoded = DecodeAudio(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), sampleRate, error);
  if (!decoded) {
    Log::Error("Audio: cannot load clip \"{}\": {}", path, error);
    return Silent(std::move(name));
  }
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->sampleRate = decoded->sampleRate;
  data->channels = decoded->channels;
  data->samples = std::move(decoded->samples);
  Sanitize(data->samples);
  return AudioClip(std::move(data));
}

AudioClip AudioClip::FromSamples(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  // Testing the channel count before the modulo rules out division by zero; five samples in stereo
  // are refused as a half frame.
  if (sampleRate < 1 || (channels != 1 && channels != 2) || samples.size() % static_cast<std::size_t>(channels) != 0) {
    Log::Error("Audio: clip \"{}\" has an invalid layout ({} Hz, {} channels, {} samples)", name, sampleRate, channels,
               samples.size());
    return Silent(std::move(name));
  }
  Sanitize(samples);
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->sampleRate = sampleRate;
  data->channels = channels;
  data->samples = std::move(samples);
  return AudioClip(std::move(data));
}

const std::string& AudioClip::Name() const { return data_ ? data_->name : EmptyName(); }
int AudioClip::SampleRate() const { return data_ ? data_->sampleRate : kDefaultSampleRate; }
int AudioClip::Channels() const { return data_ ? data_->channels : 1; }

int AudioClip::FrameCount() const {
  // Six stereo samples make three frames.
  return data_ ? static_cast<int>(data_->samples.size() / static_cast<std::size_t>(data_->channels)) : 0;
}

float AudioClip::Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(SampleRate()); }

std::span<const float> AudioClip::Samples() const {
  // The span borrows the shared buffer, so it is valid only while some copy of the clip lives.
  return data_ ? std::span<const float>(data_->samples) : std::span<const float>();
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : Samples()) peak = std::max(peak, std::fabs(s));
  return peak;
}

}  // namespace engine
