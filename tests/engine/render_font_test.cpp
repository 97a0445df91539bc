// Text rendering through SDL2_ttf: white glyphs with coverage alpha, upright rows, sizes and the
// font cache.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

// First in the file so that, run alone, it also covers a renderer started by someone else
// before any font was opened.
TEST(FontCache, AnotherUserStoppingTheFontRendererDoesNotBreakOpenFonts) {
  ASSERT_EQ(TTF_Init(), 0);  // someone else starts the renderer...
  auto font = Font::Get(Font::kDefaultPath, 23);
  TTF_Quit();  // ...and stops it again while our font is open
  ASSERT_TRUE(font->valid());
  EXPECT_GT(font->Render("still here")->width(), 0);
}

TEST(FontText, RendersWhiteGlyphsWhoseAlphaIsTheCoverage) {
  auto font = Font::Default(24);
  ASSERT_TRUE(font->valid());
  auto tex = font->Render("Hello");
  TextSize size = font->Measure("Hello");
  EXPECT_EQ(tex->width(), size.width);
  EXPECT_EQ(tex->height(), size.height);
  EXPECT_GT(size.width, 40);
  EXPECT_EQ(size.height, font->Height());
  int inked = 0, partial = 0;
  for (const Rgba8& c : tex->GetTexels()) {
    if (c.a == 0) continue;
    ++inked;
    partial += c.a < 255;
    ASSERT_EQ(c.r, 255);
    ASSERT_EQ(c.g, 255);
    ASSERT_EQ(c.b, 255);
  }
  EXPECT_GT(inked, 100);
  EXPECT_GT(partial, 10);  // anti-aliased edges
}

TEST(FontText, RowsAreBottomUpSoTextIsUpright) {
  // The bar of a "T" is at the top of the glyph: its row must have a high y.
  auto tex = Font::Default(40)->Render("T");
  int bestRow = -1, bestInk = 0;
  for (int y = 0; y < tex->height(); ++y) {
    int ink = 0;
    for (int x = 0; x < tex->width(); ++x) ink += tex->GetTexel(x, y).a > 128;
    if (ink > bestInk) bestInk = ink, bestRow = y;
  }
  EXPECT_GT(bestRow, tex->height() / 2);
}

TEST(FontText, LinesStackByTheLineSkip) {
  auto font = Font::Default(18, true);
  TextSize one = font->Measure("Fuel"), two = font->Measure("Fuel\nWind and more");
  EXPECT_EQ(two.height, font->Height() + font->LineSkip());
  EXPECT_GT(two.width, one.width);
  auto tex = font->Render("Fuel\nWind and more");
  EXPECT_EQ(tex->width(), two.width);
  EXPECT_EQ(tex->height(), two.height);
  // Empty text: no width, no ink, no error.
  LogCapture log;
  auto empty = font->Render("");
  EXPECT_EQ(empty->width(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(FontCache, SharesFontsByPathAndSize) {
  auto a = Font::Get(Font::kDefaultPath, 20), b = Font::Get(Font::kDefaultPath, 20);
  auto c = Font::Get(Font::kDefaultPath, 21), d = Font::Get(Font::kDefaultBoldPath, 20);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);
  EXPECT_EQ(c->pixelSize(), 21);
}

TEST(FontCache, MissingFontLogsItsNameAndFallsBackToTheDefault) {
  LogCapture log;
  auto font = Font::Get("/no/such/font.ttf", 16);
  EXPECT_TRUE(log.Contains("/no/such/font.ttf"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  ASSERT_TRUE(font->valid());
  EXPECT_EQ(font->path(), Font::kDefaultPath);
  EXPECT_GT(font->Render("ok")->width(), 0);
}

}  // namespace
}  // namespace engine
