/*
 * Creates audio clips from files or from raw samples and answers queries about them. Load and
 * FromSamples both clean the samples before storing them, and on failure they log an error and
 * return a silent clip with the same name, so callers get a clip either way. The accessors also
 * work without data, giving an empty name, the default rate, one channel and no samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

const std::string& EmptyName() {
  // Static, because Name returns a reference that must outlive the call.
  static const std::string name;
  return name;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::string& error) {
  // With an error code these checks report failure instead of throwing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = "no such file";
    return std::nullopt;
  }
  // Tested separately because on some platforms a directory can be opened as a stream.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "not a regular file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  return bytes;
}

// Keeps every sample finite and within -1..1; decoders may overshoot slightly.
void Sanitize(std::vector<float>& samples) {
  // Finiteness is tested first because clamp would let NaN through. 1.02 becomes 1; NaN and
  // infinities become 0.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

AudioClip AudioClip::Silent(std::string name) {
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  return AudioClip(std::move(data));
}

AudioClip AudioClip::Load(const std::string& path, int sampleRate) {
  // File name without folder or extension: "sfx/hit.wav" gives "hit".
  std::string name = std::filesystem::path(path).stem().string();
  std::string error;
  auto bytes = ReadFile(path, error);
  std::optional<DecodedAudio> decoded;
  // Skipped when reading failed, so error still holds ReadFile's reason for the log below.
  if (bytes) decoded = DecodeAudio(*bytes, sampleRate, error);
  if (!decoded) {
    Log::Error("Audio: cannot load clip \"{}\": {}", path, error);
    return Silent(std::move(name));
  }
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  // The rate the decoder reports is stored, not the one asked for, since Length depends on it.
  data->sampleRate = decoded->sampleRate;
  data->channels = decoded->channels;
  data->samples = std::move(decoded->samples);
  Sanitize(data->samples);
  return AudioClip(std::move(data));
}

AudioClip AudioClip::FromSamples(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  // The channel test comes before the remainder, so zero channels never divide. Five samples in
  // two channels are refused as an incomplete frame.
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
  // A frame is one sample per channel: 88200 stereo samples are 44100 frames, which Length gives
  // as 1 s at 44100 Hz.
  return data_ ? static_cast<int>(data_->samples.size() / static_cast<std::size_t>(data_->channels)) : 0;
}

float AudioClip::Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(SampleRate()); }

std::span<const float> AudioClip::Samples() const {
  // A view without a copy, valid only while the clip's data exists.
  return data_ ? std::span<const float>(data_->samples) : std::span<const float>();
}

float AudioClip::Peak() const {
  // Stays 0 for a clip with no samples.
  float peak = 0;
  for (float s : Samples()) peak = std::max(peak, std::fabs(s));
  return peak;
}

}  // namespace engine
