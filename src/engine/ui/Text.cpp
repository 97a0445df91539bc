/*
 * Turns a string into textured quads, one for each non-empty line. Draw works out the glyph size
 * in screen pixels, asks Rendered for line textures of that size, places the block by its anchor
 * and hands each quad to the draw context. Rendered keeps one result in `cache_`, so text whose
 * inputs stay the same is not broken up and rendered again. Heights run upwards: the first line
 * has the largest y.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <filesystem>

#include "engine/data/Assets.h"
#include "engine/render/Font.h"
#include "engine/ui/TextLayout.h"

namespace engine {

ENGINE_REGISTER(Text) {
  RegisterTextAnchorNames();
  r.Field("text", &Text::text);
  r.Field("font", &Text::font);
  r.Field("fontSize", &Text::fontSize);
  r.Field("fontSizeInPixels", &Text::fontSizeInPixels);
  r.Field("bold", &Text::bold);
  r.Field("alignment", &Text::alignment);
  r.Field("wrap", &Text::wrap);
  r.Field("lineSpacing", &Text::lineSpacing);
  r.Field("shadowColor", &Text::shadowColor);
  r.Field("shadowOffset", &Text::shadowOffset);
}

namespace {

constexpr int kMaxPixelSize = 512;

std::shared_ptr<Font> FontFor(const std::string& path, int pixelSize, bool bold) {
  if (path.empty()) return Font::Default(pixelSize, bold);
  std::error_code ec;
  std::string inAssets = Assets::FullPath(path);
  // `bold` has no effect on a font file. A path not found among the assets, or whose check fails,
  // is passed on as given.
  return Font::Get(std::filesystem::exists(inAssets, ec) ? inAssets : path, pixelSize);
}

}  // namespace

// UiHitTest::Topmost takes elements with `receivesPointer`, so a label does not catch the pointer
// meant for what lies under it.
Text::Text() { receivesPointer = false; }

const Text::Cache& Text::Rendered(int pixelSize, float wrapWidth) const {
  Cache& c = cache_;
  if (c.pixelSize == pixelSize && c.text == text && c.font == font && c.bold == bold && c.wrapWidth == wrapWidth)
    return c;
  c = Cache{};
  // The inputs are stored before the font is looked up, so a font that fails to load is remembered
  // as no lines and not tried again until an input changes.
  c.text = text;
  c.font = font;
  c.pixelSize = pixelSize;
  c.bold = bold;
  c.wrapWidth = wrapWidth;
  std::shared_ptr<Font> f = FontFor(font, pixelSize, bold);
  if (!f) return c;
  c.lineSkip = f->LineSkip();
  c.height = f->Height();
  for (const std::string& line : TextLayout::BreakLines(*f, text, wrapWidth))
    c.lines.push_back({line.empty() ? nullptr : f->Render(line)});
  return c;
}

float Text::canvasFontSize() const {
  if (!fontSizeInPixels) return float(fontSize);
  float scale = std::fabs(transform().worldScale().y);
  return scale > 0 && std::isfinite(scale) ? float(fontSize) / scale : float(fontSize);
}

Vec2 Text::preferredSize() const {
  if (fontSize <= 0) return {};
  std::shared_ptr<Font> f = FontFor(font, std::min(fontSize, kMaxPixelSize), bold);
  if (!f) return {};
  TextSize s = f->Measure(text);
  // Scales the measured pixels back to canvas units. Above the limit the factor makes up for the
  // smaller font: size 600 is measured at 512 and multiplied by 600/512.
  float k = canvasFontSize() / float(f->pixelSize() > 0 ? f->pixelSize() : fontSize);
  return {s.width * k, s.height * k};
}

void Text::Draw(UiDrawContext& context) const {
  RectPlacement* p = placement();
  if (!p || text.empty() || fontSize <= 0) return;
  Rect r = p->rect();
  const Mat4 m = transform().localToWorldMatrix();
  // Screen pixels per canvas unit along the element's y axis.
  float scale = std::fabs(transform().worldScale().y);
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const float size = fontSizeInPixels ? float(fontSize) / scale : float(fontSize);
  // With fontSize 24 and scale 1.5 the glyphs are 36 pixels high and k is 24/36; a 200 unit wide
  // rectangle then wraps at 300 pixels.
  int pixelSize = std::clamp(int(std::lround(size * scale)), 1, kMaxPixelSize);
  float k = size / float(pixelSize);  // canvas units per glyph pixel
  const Cache& c = Rendered(pixelSize, wrap ? r.width / k : 0.0f);
  if (c.lines.empty()) return;

  int column = AnchorColumn(alignment), row = AnchorRow(alignment);
  float step = c.lineSkip * lineSpacing * k;
  float blockHeight = (float(c.lines.size()) - 1) * step + c.height * k;
  // `top` is the block's upper edge. With 3 lines, step 20 and height 24 the block is 64 high;
  // centred in 0..100 it starts at 82 and ends at 18.
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight * 0.5f : r.y + blockHeight;

  thread_local std::vector<UiVertex> quad;
  for (size_t i = 0; i < c.lines.size(); ++i) {
    const auto& tex = c.lines[i].texture;
    // A blank line has no texture but still counts in `i`, so its gap remains.
    if (!tex || tex->Empty()) continue;
    float w = tex->width() * k, h = tex->height() * k;
    float x = column == 0 ? r.x : column == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    float y = top - float(i) * step - h;
    // Glyph pixels land on screen pixels: move the line by its corner's rounding error.
    Vec3 corner = m.MapPoint({x, y, 0});
    Mat4 snapped = Mat4::Translate({std::round(corner.x) - corner.x, std::round(corner.y) - corner.y, 0}) * m;
    if (shadowColor.a > 0) {
      quad.clear();
      UiGeometry::AddQuad({x + shadowOffset.x, y + shadowOffset.y, w, h}, {0, 0, 1, 1}, quad);
      Color shadow = shadowColor;
      shadow.a *= drawColor().a;
      context.DrawTriangles(snapped, quad, shadow, tex.get());
    }
    quad.clear();
    UiGeometry::AddQuad({x, y, w, h}, {0, 0, 1, 1}, quad);
    context.DrawTriangles(snapped, quad, drawColor(), tex.get());
  }
}

}  // namespace engine
