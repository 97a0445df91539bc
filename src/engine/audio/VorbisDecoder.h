#pragma once
// OGG Vorbis decoding through libvorbisfile, which SDL2_mixer already loads into the
// process; the library is looked up at run time, so the engine needs no extra link step.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct VorbisAudio {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, at the stream's own rate
};

// True when the bytes begin like an Ogg stream.
bool LooksLikeOgg(std::span<const std::uint8_t> bytes);

// Decodes a whole OGG Vorbis stream. On failure returns nothing and sets `error`.
std::optional<VorbisAudio> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
