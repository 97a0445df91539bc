#include "engine/render/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/PngEncoder.h"

namespace engine {

namespace {

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Copies an SDL surface into `out`, turning its top-down rows bottom-up.
bool SurfaceToTexture(SDL_Surface* surface, Texture& out, const std::string& label) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) {
    Log::Error("Image \"{}\": cannot convert pixels: {}", label, SDL_GetError());
    return false;
  }
  if (rgba->w > Texture::kMaxSize || rgba->h > Texture::kMaxSize) {
    Log::Error("Image \"{}\": {}x{} is larger than {} texels a side", label, rgba->w, rgba->h, Texture::kMaxSize);
    SDL_FreeSurface(rgba);
    return false;
  }
  SDL_LockSurface(rgba);
  out.Resize(rgba->w, rgba->h);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(out.Row(rgba->h - 1 - y), pixels + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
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

bool DecodeFromRw(SDL_RWops* rw, const std::string& label, Texture& out, const ImageLoadOptions& options) {
  SDL_Surface* surface = IMG_isSVG(rw) ? LoadSvg(rw, options) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!surface) {
    Log::Error("Image \"{}\": cannot decode: {}", label, IMG_GetError());
    return false;
  }
  bool ok = SurfaceToTexture(surface, out, label);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

bool DecodeImage(const std::string& path, Texture& out, const ImageLoadOptions& options) {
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
      tex->SetPixel32(x, y, magenta ? Color32{255, 0, 255, 255} : Color32{0, 0, 0, 255});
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
