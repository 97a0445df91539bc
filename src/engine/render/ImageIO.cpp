#include "engine/render/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/BoundedFile.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/render/DecoderAllocations.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PngEncoder.h"

namespace engine {

namespace {

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Copies an SDL surface into `out`, turning its top-down rows bottom-up.
bool SurfaceToTexture(SDL_Surface* surface, Texture& out, const std::string& label) {
  if (surface->w <= 0 || surface->h <= 0 || !surface->pixels) {
    Log::Error("Image \"{}\": decodes to {}x{} texels, an empty picture; not used", label, surface->w, surface->h);
    return false;
  }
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

// Explicit sizes win over the scale. A size of 0 handed to the sized loader means "follow the
// aspect ratio": a 100x50 picture at scale 2 is requested as width 200, height 0 and comes out
// 200x100. The caller gets the surface to free, or null on failure.
SDL_Surface* LoadSvg(SDL_RWops* rw, const ImageLoadOptions& options) {
  int width = options.svgWidth, height = options.svgHeight;
  if (width <= 0 && height <= 0) {
    // Natural size first, then the scaled rasterisation.
    SDL_Surface* natural = IMG_LoadSVG_RW(rw);
    if (!natural) return nullptr;
    // A scale that is zero, negative, infinite or NaN counts as 1.
    float scale = std::isfinite(options.svgScale) && options.svgScale > 0 ? options.svgScale : 1.0f;
    width = std::max(1, int(std::lround(natural->w * double(scale))));
    SDL_FreeSurface(natural);
    if (scale == 1.0f) {
      SDL_RWseek(rw, 0, RW_SEEK_SET);
      return IMG_LoadSVG_RW(rw);
    }
    width = std::min(width, Texture::kMaxSize);
    height = 0;
    // The first load consumed the stream, so it must be rewound before the picture is parsed
    // again.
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
// Signed, so that a negative BMP height is still recognisable as one.
int32_t LittleEndian32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The size a PNG, XCF, GIF or BMP header declares, read without decoding; nothing for other
// formats (their decoders run under the allocation budget alone).
std::optional<DeclaredSize> ReadDeclaredSize(SDL_RWops* rw) {
  uint8_t h[26] = {};
  const Sint64 start = SDL_RWtell(rw);
  const size_t got = SDL_RWread(rw, h, 1, sizeof h);
  SDL_RWseek(rw, start, RW_SEEK_SET);
  if (got >= 24 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
    return DeclaredSize{BigEndian32(h + 16), BigEndian32(h + 20)};
  // GIMP's XCF: "gimp xcf " and a version of five bytes, then width and height, big-endian.
  if (got >= 22 && std::memcmp(h, "gimp xcf ", 9) == 0) return DeclaredSize{BigEndian32(h + 14), BigEndian32(h + 18)};
  if (got >= 10 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0))
    return DeclaredSize{LittleEndian16(h + 6), LittleEndian16(h + 8)};
  if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
    const int64_t w = LittleEndian32(h + 18), hgt = LittleEndian32(h + 22);
    return DeclaredSize{uint32_t(std::min<int64_t>(std::abs(w), UINT32_MAX)),
                        uint32_t(std::min<int64_t>(std::abs(hgt), UINT32_MAX))};
  }
  return std::nullopt;
}

// A length of an SVG root attribute in pixels ("120", "4.5in", "30mm"...), as the SVG decoder
// reads it at 96 dots per inch; nothing for a percentage or anything unreadable.
std::optional<double> SvgLength(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view unit(end, size_t(text.data() + text.size() - end));
  static const std::pair<std::string_view, double> kUnits[] = {
      {"px", 1.0}, {"pt", 96.0 / 72.0}, {"pc", 16.0}, {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0},
      {"em", 16.0}, {"ex", 8.0}};
  double factor = 1.0;
  for (const auto& [name, perUnit] : kUnits)
    if (unit.substr(0, name.size()) == name) factor = perUnit;
  if (unit.substr(0, 1) == "%") return std::nullopt;
  return value * factor;
}

// The value of attribute `name` in the tag text `tag`, without its quotes.
std::optional<std::string_view> SvgAttribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
    size_t p = at + name.size();
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (!starts || p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const size_t close = tag.find(tag[p], p + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return tag.substr(p + 1, close - p - 1);
  }
  return std::nullopt;
}

// The size the root <svg> element of the first 4 KiB declares (width and height, else its
// viewBox), in pixels; nothing when it declares none that can be read. What the decoder
// makes of a file without one is bounded by the allocation budget instead.
std::optional<std::pair<double, double>> ReadSvgDeclaredSize(SDL_RWops* rw) {
  char head[4096];
  const Sint64 start = SDL_RWtell(rw);
  const size_t got = SDL_RWread(rw, head, 1, sizeof head);
  SDL_RWseek(rw, start, RW_SEEK_SET);
  const std::string_view text(head, got);
  const size_t open = text.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  const std::string_view tag = text.substr(open, text.find('>', open) - open);
  std::optional<double> width, height;
  if (auto w = SvgAttribute(tag, "width")) width = SvgLength(*w);
  if (auto h = SvgAttribute(tag, "height")) height = SvgLength(*h);
  if (auto box = SvgAttribute(tag, "viewBox"); box && (!width || !height)) {
    double v[4] = {};
    std::string_view rest = *box;
    int n = 0;
    for (; n < 4; ++n) {
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
      auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v[n]);
      if (ec != std::errc()) break;
      rest.remove_prefix(size_t(end - rest.data()));
    }
    if (n == 4) {
      if (!width) width = v[2];
      if (!height) height = v[3];
    }
  }
  if (!width && !height) return std::nullopt;
  return std::pair{width.value_or(0.0), height.value_or(0.0)};
}

// The sizes an SVG that declares `declared` is rasterised at, for `options` (the decoder draws
// it at its own size first when no size is asked for); nothing when it declares none.
std::optional<std::pair<double, double>> SvgRasterSize(std::optional<std::pair<double, double>> declared,
                                                      const ImageLoadOptions& options) {
  if (!declared) return std::nullopt;
  const auto [w, h] = *declared;
  const int askedW = options.svgWidth, askedH = options.svgHeight;
  if (askedW > 0 && askedH > 0) return std::pair{double(askedW), double(askedH)};
  if (askedW > 0) return std::pair{double(askedW), w > 0 ? askedW * h / w : 0.0};
  if (askedH > 0) return std::pair{h > 0 ? askedH * w / h : 0.0, double(askedH)};
  return declared;
}

// An SVG is rasterised at its own size before it is scaled: its pixels, and the time that takes,
// stay within this many texels.
constexpr size_t kSvgTexelBudget = size_t(8192) * 8192;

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
  } else if (auto declared = SvgRasterSize(ReadSvgDeclaredSize(rw), options)) {
    const auto [w, h] = *declared;
    if (!std::isfinite(w) || !std::isfinite(h) || w > Texture::kMaxSize || h > Texture::kMaxSize ||
        w * h > double(kSvgTexelBudget)) {
      Log::Error("Image \"{}\": the SVG declares {}x{} pixels, more than {} a side or {} in all; not decoded", label, w,
                 h, Texture::kMaxSize, kSvgTexelBudget);
      SDL_RWclose(rw);
      return false;
    }
  }
  SDL_Surface* surface = nullptr;
  bool overBudget = false;
  size_t budget = 0;
  {
    // The decoders allocate the whole picture at its declared size: one over the texture
    // limit is refused there, before any pixel is decoded. An SVG's budget is smaller, as its
    // rasteriser fills every pixel of the picture at its own size.
    budget = svg ? kSvgTexelBudget * 4 + (size_t(1) << 20) : kDecodeBudget;
    DecoderAllocations watch(budget);
    surface = svg ? LoadSvg(rw, options) : IMG_Load_RW(rw, 0);
    overBudget = watch.Refused();
    // The SVG decoder keeps its parsed picture when it fails; free what it left.
    if (!surface && svg) watch.FreeLeftovers();
  }
  SDL_RWclose(rw);
  if (!surface) {
    if (overBudget)
      Log::Error("Image \"{}\": too large to decode (over {} texels a side, or more than {} MiB); not decoded", label,
                 Texture::kMaxSize, budget >> 20);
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
// An SVG's bytes through the picture cache: a picture made from the same bytes and options
// before is taken from it, a new one is decoded and kept.
bool DecodeCachedSvg(std::span<const uint8_t> bytes, const std::string& path, Texture& out,
                     const ImageLoadOptions& options) {
  if (PictureCache::Find(bytes, path, options, out)) {
    out.name = StemOf(path);
    return true;
  }
  const bool decoded = DecodeImageBytes(bytes, path, out, options);
  if (decoded) PictureCache::Keep(bytes, path, options, out);
  return decoded;
}

}  // namespace

bool DecodeImage(const std::string& path, Texture& out, const ImageLoadOptions& options) {
  std::string bytes, error;
  if (!ReadBoundedFile(path, SizeLimitOf(FileKind::Picture), bytes, error)) {
    Log::Error("Image \"{}\": cannot open: {}", path, error);
    return false;
  }
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (PictureCache::Enabled() && IsSvgPath(path) && !bytes.empty()) return DecodeCachedSvg(data, path, out, options);
  return DecodeImageBytes(data, path, out, options);
}

bool DecodeImageBytes(std::span<const uint8_t> bytes, const std::string& label, Texture& out,
                      const ImageLoadOptions& options) {
  // The stream reads straight from the caller's bytes without copying them. That is enough because
  // decoding finishes before this function returns.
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

// Does not return null: a failed decode yields the placeholder, still named after the requested
// file so that it can be told which picture is absent.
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
  if (!WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error)) {
    Log::Error("Image \"{}\": cannot save: {}", path, error);
    return false;
  }
  return true;
}

}  // namespace engine
