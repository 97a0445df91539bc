#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kMinPixelSize = 1, kMaxPixelSize = 1024;

struct FontCache {
  std::mutex mutex;
  std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
  unsigned generation = 0;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

// Counts starts of the font renderer by this wrapper; a font belongs to the start it was
// opened in and is dead once the renderer was shut down after it.
std::atomic<unsigned> gGeneration{0};

bool EnsureTtf() {
  static bool holding = false;
  if (holding && TTF_WasInit() > 0) return true;
  // First use, or the renderer was shut down since: take a reference of our own, so balanced
  // start/stop pairs elsewhere cannot unload it under the open fonts.
  if (TTF_Init() != 0) {
    Log::Error("Font: cannot start the font renderer: {}", TTF_GetError());
    return false;
  }
  holding = true;
  // Fonts opened before this point now fail valid(), and Get empties its cache when it sees the
  // new number.
  ++gGeneration;
  return true;
}

// Gives at least one line, which the size() - 1 in Measure relies on: an empty text is one empty
// line, and "a\n" is "a" followed by an empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

Font::Font(std::string path, int pixelSize, TTF_Font* font, std::shared_ptr<const std::string> bytes)
    : path_(std::move(path)), pixelSize_(pixelSize), font_(font), bytes_(std::move(bytes)), generation_(gGeneration.load()) {}

Font::~Font() {
  // After the font renderer was shut down its faces are gone; closing would touch freed memory.
  if (valid()) TTF_CloseFont(font_);
}

std::shared_ptr<Font> Font::Open(const std::string& path, int pixelSize) {
  if (!EnsureTtf()) return nullptr;
  auto bytes = std::make_shared<std::string>();
  std::string error;
  if (!ReadBoundedFile(path, SizeLimitOf(FileKind::Font), *bytes, error)) {
    // Get logs TTF_GetError() when Open fails, so the read error is put where it looks.
    TTF_SetError("%s", error.c_str());
    return nullptr;
  }
  // SDL reads from this buffer without copying it, so the Font takes the string over and keeps it
  // as long as the face.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  // The 1 hands rw over to SDL_ttf, which closes it even when opening fails.
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!font) return nullptr;
  return std::shared_ptr<Font>(new Font(path, pixelSize, font, std::move(bytes)));
}

std::shared_ptr<Font> Font::Get(const std::string& path, int pixelSize) {
  int size = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (size != pixelSize) Log::Warning("Font \"{}\": pixel size {} clamped to {}", path, pixelSize, size);
  FontCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  // Has to come before the comparison below, because a restart made here raises gGeneration.
  EnsureTtf();
  if (cache.generation != gGeneration.load()) {
    // The font renderer was (re)started since these were opened: their faces are gone.
    if (!cache.fonts.empty()) Log::Warning("Font: the font renderer was restarted; reopening fonts");
    cache.fonts.clear();
    cache.generation = gGeneration.load();
  }
  auto key = std::make_pair(path, size);
  if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second;
  std::shared_ptr<Font> font = Open(path, size);
  if (!font) {
    Log::Error("Font \"{}\": cannot open: {}", path, TTF_GetError());
    if (path != kDefaultPath) font = Open(kDefaultPath, size);
    if (!font) {
      Log::Error("Font \"{}\": the default font is missing too; text will be empty", kDefaultPath);
      font = std::shared_ptr<Font>(new Font(path, size, nullptr));
    }
  }
  // A fallback font is stored under the path that was asked for, so a missing file is tried and
  // logged once, not on every call, until the cache is emptied.
  cache.fonts[key] = font;
  return font;
}

std::shared_ptr<Font> Font::Default(int pixelSize, bool bold) {
  return Get(bold ? kDefaultBoldPath : kDefaultPath, pixelSize);
}

void Font::ClearCache() {
  FontCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.fonts.clear();
}

bool Font::valid() const { return font_ != nullptr && TTF_WasInit() > 0 && generation_ == gGeneration.load(); }
int Font::Height() const { return valid() ? TTF_FontHeight(font_) : pixelSize_; }
int Font::Ascent() const { return valid() ? TTF_FontAscent(font_) : pixelSize_; }
int Font::Descent() const { return valid() ? TTF_FontDescent(font_) : 0; }
int Font::LineSkip() const { return valid() ? TTF_FontLineSkip(font_) : pixelSize_; }

TextSize Font::Measure(const std::string& utf8) const {
  std::vector<std::string> lines = SplitLines(utf8);
  TextSize size{0, Height() + LineSkip() * int(lines.size() - 1)};
  if (!valid()) return {0, size.height};
  for (const auto& line : lines) {
    int w = 0, h = 0;
    // A line that cannot be measured adds no width but still counts in the height.
    if (!line.empty() && TTF_SizeUTF8(font_, line.c_str(), &w, &h) == 0) size.width = std::max(size.width, w);
  }
  return size;
}

std::shared_ptr<Texture> Font::Render(const std::string& utf8) const {
  auto tex = std::make_shared<Texture>();
  RenderInto(utf8, *tex);
  return tex;
}

void Font::RenderInto(const std::string& utf8, Texture& out) const {
  TextSize size = Measure(utf8);
  out.Resize(size.width, size.height, Rgba8{255, 255, 255, 0});
  out.name = utf8;
  if (!valid() || size.width == 0) {
    out.Apply();
    return;
  }
  std::vector<std::string> lines = SplitLines(utf8);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
      Log::Error("Font \"{}\": cannot render \"{}\": {}", path_, lines[i], TTF_GetError());
      // The failed line stays blank; the others keep their places, since each position comes from
      // i alone.
      continue;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) continue;
    SDL_LockSurface(rgba);
    // Line i starts LineSkip() * i pixels below the top of the texture.
    const int top = size.height - 1 - LineSkip() * int(i);
    // The texture is as wide as the widest measured line, so a surface that comes out wider is cut
    // at the row's end.
    const int w = std::min(rgba->w, size.width);
    for (int row = 0; row < rgba->h; ++row) {
      int y = top - row;
      if (y < 0 || y >= size.height) continue;
      std::memcpy(out.Row(y), static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch),
                  size_t(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }
  out.Apply();
}

}  // namespace engine
