#include "engine/render/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/DecoderAllocations.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PngEncoder.h"

namespace engine {

namespace {

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Copies an SDL surface into `out`, turning its top-down rows bottom-up.
bool SurfaceToTexture(SDL_Surface* surface, Texture& out, const std::string& label) {
  if (surface->w > Texture::kMaxSize || surface->h > Texture::kMaxSize) {
    Log::Error("Image \"{}\": {}x{} is larger than {} texels a side", label, surface->w, surface->h, Texture::kMaxSize);
    return false;
  }
  // Already in texture order (the SVG decoder's output): no second copy of the pixels.
  const bool converted = surface->format->format != SDL_PIXELFORMAT_ABGR8888;
  SDL_Surface* rgba = converted ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : surface;
  if (!rgba) {
    Log::Error("Image \"{}\": cannot convert pixels: {}", label, SDL_GetError());
    return false;
  }
  SDL_LockSurface(rgba);
  out.Resize(rgba->w, rgba->h);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(out.Row(rgba->h - 1 - y), pixels + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  if (converted) SDL_FreeSurface(rgba);
  out.Apply();
  return true;
}

SDL_Surface* LoadSvg(SDL_RWops* rw, const ImageLoadOptions& options) {
  int width = options.svgWidth, height = options.svgHeight;
  if (width <= 0 && height <= 0) {
    // Natural size first, then the scaled rasterisation.
    SDL_Surface* natural = IMG_LoadSVG_RW(rw);
    if (!natural) return nullptr;
    float scale = std::isfinite(options.svgScale) && options.svgScale > 0 ? options.svgScale : 1.0f;
    width = std::max(1, int(std::lround(natural->w * double(scale))));
    SDL_FreeSurface(natural);
    if (scale == 1.0f) {
      SDL_RWseek(rw, 0, RW_SEEK_SET);
      return IMG_LoadSVG_RW(rw);
    }
    width = std::min(width, Texture::kMaxSize);
    height = 0;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
  }
  return IMG_LoadSizedSVG_RW(rw, std::max(0, width), std::max(0, height));
}

// What one decode may allocate at once: the pixels of the largest texture, plus slack.
constexpr size_t kDecodeBudget = size_t(Texture::kMaxSize) * size_t(Texture::kMaxSize) * 4 + (size_t(1) << 20);

struct DeclaredSize {
  uint32_t width = 0, height = 0;
};

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t LittleEndian16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
int32_t LittleEndian32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The size a PNG, GIF or BMP header declares, read without decoding; nothing for other
// formats (their decoders run under the allocation budget alone).
std::optional<DeclaredSize> ReadDeclaredSize(SDL_RWops* rw) {
  uint8_t h[26] = {};
  const Sint64 start = SDL_RWtell(rw);
  const size_t got = SDL_RWread(rw, h, 1, sizeof h);
  SDL_RWseek(rw, start, RW_SEEK_SET);
  if (got >= 24 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
    return DeclaredSize{BigEndian32(h + 16), BigEndian32(h + 20)};
  if (got >= 10 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0))
    return DeclaredSize{LittleEndian16(h + 6), LittleEndian16(h + 8)};
  if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
    const int64_t w = LittleEndian32(h + 18), hgt = LittleEndian32(h + 22);
    return DeclaredSize{uint32_t(std::min<int64_t>(std::abs(w), UINT32_MAX)),
                        uint32_t(std::min<int64_t>(std::abs(hgt), UINT32_MAX))};
  }
  return std::nullopt;
}

bool DecodeFromRw(SDL_RWops* rw, const std::string& label, Texture& out, const ImageLoadOptions& options) {
  const bool svg = IMG_isSVG(rw);
  if (!svg) {
    if (auto declared = ReadDeclaredSize(rw);
        declared && (declared->width > uint32_t(Texture::kMaxSize) || declared->height > uint32_t(Texture::kMaxSize) ||
                     declared->width == 0 || declared->height == 0)) {
      Log::Error("Image \"{}\": declares {}x{} texels, outside 1 to {} a side; not decoded", label, declared->width,
                 declared->height, Texture::kMaxSize);
      SDL_RWclose(rw);
      return false;
    }
  }
  SDL_Surface* surface = nullptr;
  bool overBudget = false;
  {
    // The decoders allocate the whole picture at its declared size: one over the texture
    // limit is refused there, before any pixel is decoded.
    DecoderAllocations watch(kDecodeBudget);
    surface = svg ? LoadSvg(rw, options) : IMG_Load_RW(rw, 0);
    overBudget = watch.Refused();
    // The SVG decoder keeps its parsed picture when it fails; free what it left.
    if (!surface && svg) watch.FreeLeftovers();
  }
  SDL_RWclose(rw);
  if (!surface) {
    if (overBudget)
      Log::Error("Image \"{}\": too large to decode (over {} texels a side, or more than {} MiB); not decoded", label,
                 Texture::kMaxSize, kDecodeBudget >> 20);
    else
      Log::Error("Image \"{}\": cannot decode: {}", label, IMG_GetError());
    return false;
  }
  bool ok = SurfaceToTexture(surface, out, label);
  SDL_FreeSurface(surface);
  return ok;
}

bool IsSvgPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// An SVG through the picture cache: the file's bytes find the texels rasterised before, or
// are rasterised and kept. False when the file cannot be read (the plain path reports it).
bool DecodeCachedSvg(const std::string& path, Texture& out, const ImageLoadOptions& options, bool& decoded) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  constexpr uintmax_t kLargestSvg = uintmax_t(64) << 20;
  if (ec || size == 0 || size > kLargestSvg) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  {
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return false;
  }
  if (PictureCache::Find(bytes, options, out)) {
    decoded = true;
  } else {
    decoded = DecodeImageBytes(bytes, path, out, options);
    if (decoded) PictureCache::Keep(bytes, options, out);
  }
  return true;
}

}  // namespace

bool DecodeImage(const std::string& path, Texture& out, const ImageLoadOptions& options) {
  if (PictureCache::Enabled() && IsSvgPath(path)) {
    bool decoded = false;
    if (DecodeCachedSvg(path, out, options, decoded)) {
      if (decoded) out.name = StemOf(path);
      return decoded;
    }
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    Log::Error("Image \"{}\": cannot open: {}", path, SDL_GetError());
    return false;
  }
  if (!DecodeFromRw(rw, path, out, options)) return false;
  out.name = StemOf(path);
  return true;
}

bool DecodeImageBytes(std::span<const uint8_t> bytes, const std::string& label, Texture& out,
                      const ImageLoadOptions& options) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw || bytes.empty()) {
    if (rw) SDL_RWclose(rw);
    Log::Error("Image \"{}\": no data", label);
    return false;
  }
  if (!DecodeFromRw(rw, label, out, options)) return false;
  out.name = StemOf(label);
  return true;
}

std::shared_ptr<Texture> MakePlaceholderTexture() {
  constexpr int kSize = 64, kSquare = 8;
  auto tex = std::make_shared<Texture>(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
      tex->SetTexel(x, y, magenta ? Rgba8{255, 0, 255, 255} : Rgba8{0, 0, 0, 255});
    }
  }
  tex->filterMode = FilterMode::Point;
  tex->name = "Placeholder";
  tex->Apply();
  return tex;
}

std::shared_ptr<Texture> LoadTexture(const std::string& path, const ImageLoadOptions& options) {
  auto tex = std::make_shared<Texture>();
  if (DecodeImage(path, *tex, options)) return tex;
  auto placeholder = MakePlaceholderTexture();
  placeholder->name = StemOf(path);
  return placeholder;
}

bool SaveTexturePng(const Texture& texture, const std::string& path) {
  if (texture.Empty()) {
    Log::Error("Image \"{}\": cannot save an empty texture \"{}\"", path, texture.name);
    return false;
  }
  const std::vector<uint8_t> png = EncodePng(texture);
  if (png.empty()) {
    Log::Error("Image \"{}\": cannot encode {}x{} pixels", path, texture.width(), texture.height());
    return false;
  }
  std::string error;
  if (!WriteFileBytes(path, png, error)) {
    Log::Error("Image \"{}\": cannot save: {}", path, error);
    return false;
  }
  return true;
}

}  // namespace engine
