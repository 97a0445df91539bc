#pragma once
// A text element: UTF-8 text in a TrueType font, placed in the element's rectangle by
// `alignment`, broken into lines at '\n' and (with `wrap`) between words to fit the width.
// Text running past the rectangle is still drawn. `fontSize` is in canvas units; the glyphs
// are rendered at the size they take on screen, so scaled text stays sharp. `font` is a
// font file (an asset path or an absolute path); empty: the default sans-serif font, in its
// bold cut when `bold` is set. With `fontSizeInPixels` the size counts screen pixels instead,
// whatever the canvas scale (text sized from the screen height). An optional drop shadow is
// drawn under the text.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Texture;

class Text : public Graphic {
  ENGINE_TYPE(Text, Graphic)

 public:
  Text();

  std::string text;
  std::string font;
  int fontSize = 24;
  bool fontSizeInPixels = false;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1;
  Color shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
  Vec2 shadowOffset{2, -2};        // canvas units

  void SetText(std::string value) { text = std::move(value); }
  // The size the text takes unwrapped at `fontSize`, in canvas units.
  Vec2 preferredSize() const;
  // The font size in canvas units (fontSize, or fontSize screen pixels at the current scale).
  float canvasFontSize() const;

  void Draw(UiDrawContext& context) const override;

 private:
  struct RenderedLine {
    std::shared_ptr<Texture> texture;
  };
  struct Cache {
    std::string text, font;
    int pixelSize = 0;
    bool bold = false;
    float wrapWidth = -1;
    int lineSkip = 0, height = 0;
    std::vector<RenderedLine> lines;
  };
  const Cache& Rendered(int pixelSize, float wrapWidth) const;
  mutable Cache cache_;
};

}  // namespace engine
