/*
 * Turns the bytes of a sound file into interleaved float samples. DecodeAudio checks the size,
 * then picks a decoder by the leading bytes: WAV data goes through SDL's loader, Ogg data through
 * DecodeVorbis. Both paths meet in Convert, which changes sample format, channel count and rate
 * together. Failures come back as an empty optional with the reason in `error`, and no state is
 * kept between calls.
 */
#include "engine/audio/AudioDecoder.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>
#include <SDL2/SDL_rwops.h>

#include <cstring>
#include <vector>

#include "engine/audio/VorbisDecoder.h"

namespace engine {
namespace {

constexpr int kMaxChannels = 8;  // the most SDL's channel conversion handles
constexpr int kMaxFileBytes = 256 * 1024 * 1024;  // keeps every SDL byte count within int

// A RIFF file starts with "RIFF", then a four-byte size that is skipped here, then the form type
// at byte 8. The length test comes first so that neither memcmp reads past a short buffer.
bool LooksLikeWav(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

// Converts raw samples of any SDL format to float at `sampleRate` in one pass over the
// whole buffer (SDL's converter; unlike its streaming interface it keeps every frame).
std::optional<DecodedAudio> Convert(const void* data, int byteCount, SDL_AudioFormat format, int channels,
                                    int sourceRate, int sampleRate, std::string& error) {
  if (channels < 1 || channels > kMaxChannels) {
    error = "unsupported channel count " + std::to_string(channels);
    return std::nullopt;
  }
  if (sourceRate < 1 || sampleRate < 1) {
    error = "invalid sample rate";
    return std::nullopt;
  }
  const int outChannels = channels == 1 ? 1 : 2;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), sourceRate, AUDIO_F32SYS,
                        static_cast<Uint8>(outChannels), sampleRate) < 0) {
    error = std::string("cannot convert samples: ") + SDL_GetError();
    return std::nullopt;
  }
  // Only whole frames are converted. With 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes, so 10
  // input bytes give a length of 8.
  const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  cvt.len = byteCount - byteCount % frameBytes;
  // SDL converts in place and may need more room on the way than the input takes, so the buffer is
  // len_mult times the input length.
  std::vector<Uint8> buffer(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
  if (cvt.len > 0) std::memcpy(buffer.data(), data, static_cast<std::size_t>(cvt.len));
  cvt.buf = buffer.data();
  if (cvt.needed && cvt.len > 0 && SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("cannot convert samples: ") + SDL_GetError();
    return std::nullopt;
  }
  // SDL sets len_cvt only when it converts. If the input already has the wanted format, the copied
  // bytes are the result and their length is still cvt.len.
  const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
  DecodedAudio out;
  out.sampleRate = sampleRate;
  out.channels = outChannels;
  out.samples.resize(static_cast<std::size_t>(outBytes) / sizeof(float));
  std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
  out.samples.resize(out.samples.size() - out.samples.size() % static_cast<std::size_t>(outChannels));
  return out;
}

std::optional<DecodedAudio> DecodeWav(std::span<const std::uint8_t> bytes, int sampleRate, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SDL_AudioSpec wavFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 hands `rw` to SDL, which closes it on failure as well, so no path here frees it.
  if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
    error = std::string("broken WAV file: ") + SDL_GetError();
    return std::nullopt;
  }
  auto out = Convert(buffer, static_cast<int>(length), wavFormat.format, wavFormat.channels, wavFormat.freq, sampleRate, error);
  // Convert has copied what it needs by now, so SDL's buffer can go whether or not the conversion
  // succeeded.
  SDL_FreeWAV(buffer);
  return out;
}

}  // namespace

std::optional<DecodedAudio> ConvertFloatAudio(std::span<const float> samples, int channels, int sourceRate,
                                              int sampleRate, std::string& error) {
  // Testing `channels` first also keeps the remainder from dividing by zero.
  if (channels < 1 || samples.size() % static_cast<std::size_t>(channels) != 0) {
    error = "sample count is not a whole number of frames";
    return std::nullopt;
  }
  return Convert(samples.data(), static_cast<int>(samples.size_bytes()), AUDIO_F32SYS, channels, sourceRate,
                 sampleRate, error);
}

std::optional<DecodedAudio> DecodeAudio(std::span<const std::uint8_t> bytes, int sampleRate, std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  if (bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) {
    error = "the file is too large";
    return std::nullopt;
  }
  if (LooksLikeWav(bytes)) return DecodeWav(bytes, sampleRate, error);
  if (LooksLikeOgg(bytes)) {
    auto vorbis = DecodeVorbis(bytes, error);
    if (!vorbis) return std::nullopt;
    return ConvertFloatAudio(vorbis->samples, vorbis->channels, vorbis->sampleRate, sampleRate, error);
  }
  error = "neither a WAV nor an OGG Vorbis file";
  return std::nullopt;
}

}  // namespace engine
