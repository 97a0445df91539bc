#pragma once
// Turns the bytes of a sound file into float samples at a chosen rate.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedAudio {
  int sampleRate = 0;
  int channels = 0;            // 1 or 2
  std::vector<float> samples;  // interleaved
};

// Decodes WAV (anything SDL reads: PCM 8/16/24/32-bit, float, ADPCM) or OGG Vorbis,
// recognised by the file's first bytes, then converts to float at `sampleRate` with one
// channel kept as mono and two or more mixed down to stereo. On failure returns nothing
// and puts the reason into `error`.
std::optional<DecodedAudio> DecodeAudio(std::span<const std::uint8_t> bytes, int sampleRate, std::string& error);

// Converts interleaved float samples to float at `sampleRate` with at most two channels.
std::optional<DecodedAudio> ConvertFloatAudio(std::span<const float> samples, int channels, int sourceRate,
                                              int sampleRate, std::string& error);

}  // namespace engine
