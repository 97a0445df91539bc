/*
 * Turns an OGG Vorbis file held in memory into interleaved float samples. DecodeVorbis gets the
 * library's functions from Api, then opens a MemoryStream through callbacks that let libvorbisfile
 * read, seek and tell in it. It pulls blocks until the stream ends, and once the open has
 * succeeded each return is preceded by a clear. Failures give an empty optional and a message in
 * error, never a partly decoded sound.
 */
#include "engine/audio/VorbisDecoder.h"

#include <SDL2/SDL_loadso.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace engine {
namespace {

// The few libvorbisfile entry points the decoder calls, resolved once.
struct VorbisFileApi {
  int (*openCallbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
  vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
  long (*readFloat)(OggVorbis_File*, float***, int, int*) = nullptr;
  int (*clear)(OggVorbis_File*) = nullptr;
  bool loaded = false;
  std::string error;
};

const VorbisFileApi& Api() {
  // A static local is initialised once, even when several threads get here together. A failed
  // lookup is kept too, so later calls report the same error without searching again.
  static const VorbisFileApi api = [] {
    VorbisFileApi a;
#ifdef __EMSCRIPTEN__
    // A web page cannot load libraries at run time: the browser build links libvorbisfile.
    a.openCallbacks = &ov_open_callbacks;
    a.info = &ov_info;
    a.readFloat = &ov_read_float;
    a.clear = &ov_clear;
    a.loaded = true;
#else
    void* lib = nullptr;
    for (const char* name : {"libvorbisfile.so.3", "libvorbisfile.so", "libvorbisfile.dylib", "vorbisfile.dll"}) {
      lib = SDL_LoadObject(name);
      if (lib) break;
    }
    if (!lib) {
      a.error = "libvorbisfile is not available";
      return a;
    }
    // The library stays loaded for the life of the process (SDL2_mixer holds it too).
    a.openCallbacks = reinterpret_cast<decltype(a.openCallbacks)>(SDL_LoadFunction(lib, "ov_open_callbacks"));
    a.info = reinterpret_cast<decltype(a.info)>(SDL_LoadFunction(lib, "ov_info"));
    a.readFloat = reinterpret_cast<decltype(a.readFloat)>(SDL_LoadFunction(lib, "ov_read_float"));
    a.clear = reinterpret_cast<decltype(a.clear)>(SDL_LoadFunction(lib, "ov_clear"));
    // All four functions are needed, because DecodeVorbis calls them without checking each
    // pointer.
    a.loaded = a.openCallbacks && a.info && a.readFloat && a.clear;
    if (!a.loaded) a.error = "libvorbisfile lacks an expected function";
#endif
    return a;
  }();
  return api;
}

// A read cursor over the file's bytes, driven by libvorbisfile's callbacks.
struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

// Follows the contract of fread: the result counts whole items, not bytes, and is 0 at the end.
// With size 4, count 10 and 18 bytes left, it copies 18 bytes and returns 4.
std::size_t ReadBytes(void* dst, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::size_t want = size * count;
  // The subtraction cannot wrap, because neither this function nor SeekBytes moves position past
  // the end.
  const std::size_t n = std::min(want, s->bytes.size() - s->position);
  std::memcpy(dst, s->bytes.data() + s->position, n);
  s->position += n;
  return n / size;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->position);
  else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
  else if (whence != SEEK_SET) return -1;
  const ogg_int64_t target = base + offset;
  // The end itself is a valid target: SEEK_END with offset 0 is how the library finds the stream's
  // length, together with TellBytes. A refused seek leaves position as it was.
  if (target < 0 || target > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
  s->position = static_cast<std::size_t>(target);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

}  // namespace

bool LooksLikeOgg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::optional<VorbisAudio> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
  const VorbisFileApi& api = Api();
  if (!api.loaded) {
    error = api.error;
    return std::nullopt;
  }
  MemoryStream stream{bytes, 0};
  // The null entry is the close callback: the bytes belong to the caller, so there is nothing to
  // close.
  const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  OggVorbis_File file;
  // After a failed open there is nothing to clear. The library keeps the address of stream, which
  // therefore has to live as long as file does.
  if (api.openCallbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
    error = "not a valid OGG Vorbis stream";
    return std::nullopt;
  }

  VorbisAudio out;
  const vorbis_info* first = api.info(&file, -1);
  if (!first || first->channels < 1 || first->rate < 1) {
    api.clear(&file);
    error = "OGG Vorbis stream without channels or rate";
    return std::nullopt;
  }
  out.channels = first->channels;
  out.sampleRate = static_cast<int>(first->rate);

  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // Asks for at most 4096 frames per channel and may get fewer. The buffers behind pcm belong to
    // the library and hold only until the next read, so they are copied out below.
    const long frames = api.readFloat(&file, &pcm, 4096, &section);
    if (frames == 0) break;
    if (frames < 0) {
      api.clear(&file);
      error = "corrupt OGG Vorbis data";
      return std::nullopt;
    }
    // A chained stream can go on with a section of another format. The result has one rate and one
    // channel count for all its samples, so such a stream cannot be represented.
    const vorbis_info* now = api.info(&file, -1);
    if (!now || now->channels != out.channels || now->rate != out.sampleRate) {
      api.clear(&file);
      error = "OGG Vorbis stream changes its channel count or rate part-way";
      return std::nullopt;
    }
    // The library gives one array per channel, while the output alternates channels: stereo
    // becomes pcm[0][0], pcm[1][0], pcm[0][1], pcm[1][1] and so on.
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][f]);
  }
  api.clear(&file);
  return out;
}

}  // namespace engine
