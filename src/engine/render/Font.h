#pragma once
// TrueType fonts through SDL2_ttf: text rendered into textures of white glyphs whose alpha is
// the coverage, so drawing them tinted gives coloured text.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextSize {
  int width = 0, height = 0;
  bool operator==(const TextSize&) const = default;
};

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kDefaultBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // The font file at a size in pixels, shared by every caller asking for the same pair. A file
  // that cannot be opened logs an error naming it and gives the default font at that size; if
  // even that fails the font is not `valid()` and renders empty textures.
  static std::shared_ptr<Font> Get(const std::string& path, int pixelSize);
  static std::shared_ptr<Font> Default(int pixelSize, bool bold = false);
  // Drops the cached fonts (fonts still held elsewhere stay usable).
  static void ClearCache();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False when the file could not be opened, or SDL_ttf was shut down since it was opened (Get
  // then opens fresh fonts; the wrapper keeps a start of its own, so only an unbalanced
  // TTF_Quit elsewhere does that).
  bool valid() const;
  const std::string& path() const { return path_; }
  int pixelSize() const { return pixelSize_; }
  int Height() const;
  int Ascent() const;
  int Descent() const;
  int LineSkip() const;

  // The size `Render` gives: the widest line by Height() for one line, plus LineSkip() for each
  // further line ('\n' starts a line).
  TextSize Measure(const std::string& utf8) const;
  // The text, left-aligned, top line at the top; rows bottom-up like every texture.
  std::shared_ptr<Texture> Render(const std::string& utf8) const;
  void RenderInto(const std::string& utf8, Texture& out) const;

 private:
  Font(std::string path, int pixelSize, TTF_Font* font, std::shared_ptr<const std::string> bytes = nullptr);
  static std::shared_ptr<Font> Open(const std::string& path, int pixelSize);

  std::string path_;
  int pixelSize_ = 0;
  TTF_Font* font_ = nullptr;
  // The font file, read once through the bounded reader; the face reads from it while open.
  std::shared_ptr<const std::string> bytes_;
  unsigned generation_ = 0;
};

}  // namespace engine
