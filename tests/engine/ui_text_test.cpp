/*
 * Checks text drawing by the box of lit pixels it leaves on the screen, and line breaking by
 * calling the layout code directly. The fixture loads one bold label in a centred rectangle; tests
 * change its fields or the screen size, then Draw runs a frame and LitBox scans the whole screen
 * texture. Since the scan cannot tell one source of light from another, a test must make sure that
 * only the text it measures is showing. Rows count upwards, so upper text has the larger y.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/Font.h"
#include "engine/ui/DebugLabel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using namespace engine;
using namespace engine::testing;

namespace {

struct Box {
  int count = 0;
  // Inclusive bounds that start inverted. They mean nothing while count is 0, which is why tests
  // assert a minimum count before using them.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// Brightness is judged on the green channel, so the green debug label is found as well as the
// scene's text.
Box LitBox(const Texture& s) {
  Box b;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.GetTexel(x, y).g > 127) {
        ++b.count;
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// A 600 × 100 text box centred on the screen: x 340..940, y 310..410.
class UiTextTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectPlacement", "extraSize": [600, 100]},
        {"type": "Text", "text": "Hello", "fontSize": 40, "bold": true}]}]}]})");
    Frame();
  }
  Text& label() { return Get<Text>("Label"); }
  Box Draw() {
    Frame();
    return LitBox(render_->screen());
  }
};

}  // namespace

TEST_F(UiTextTest, AlignmentPlacesTheTextInItsRectangle) {
  label().alignment = TextAnchor::MiddleLeft;
  Box left = Draw();
  ASSERT_GT(left.count, 100);
  EXPECT_NEAR(left.x0, 340, 6);
  EXPECT_NEAR((left.y0 + left.y1) / 2.0, 360, 8);

  label().alignment = TextAnchor::UpperRight;
  Box right = Draw();
  EXPECT_NEAR(right.x1, 939, 6);
  EXPECT_NEAR(right.y1, 409, 12);
  EXPECT_EQ(right.count, left.count) << "the same glyphs, moved";

  label().alignment = TextAnchor::LowerCenter;
  Box centre = Draw();
  EXPECT_NEAR((centre.x0 + centre.x1) / 2.0, 640, 4);
  EXPECT_NEAR(centre.y0, 310, 12);
}

TEST_F(UiTextTest, LongTextWrapsInsideTheWidth) {
  label().text = "the quick brown fox jumps over the lazy dog again and again";
  label().fontSize = 30;
  Get<RectPlacement>("Label").SetExtraSize({260, 200});  // x 510..770
  label().alignment = TextAnchor::UpperLeft;
  Box b = Draw();
  EXPECT_GE(b.x0, 510);
  EXPECT_LE(b.x1, 770);
  // A height above 90 pixels cannot come from fewer than three lines of size 30.
  EXPECT_GT(b.y1 - b.y0, 3 * 30) << "several lines";

  auto font = Font::Default(30);
  auto lines = TextLayout::BreakLines(*font, label().text, 260);
  ASSERT_GT(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_LE(font->Measure(line).width, 260) << line;
  // The empty string between the two newlines must survive as a line of its own, or blank lines in
  // a text would vanish.
  EXPECT_EQ(TextLayout::BreakLines(*font, "a\n\nb", 0), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(TextLayout::BreakLines(*font, "unbreakableword", 5).size(), 1u) << "a long word keeps its line";
}

TEST_F(UiTextTest, TextScalesWithTheCanvas) {
  Box small = Draw();
  render_->SetSize(2560, 1440);  // canvas scale 2
  Frame();
  Box big = Draw();
  // Doubling both screen sides doubles the canvas scale, so the lit box should double too; the few
  // pixels of tolerance absorb rounding at glyph edges.
  EXPECT_NEAR(double(big.y1 - big.y0), 2.0 * (small.y1 - small.y0), 3);
  EXPECT_NEAR(double(big.x1 - big.x0), 2.0 * (small.x1 - small.x0), 6);
}

TEST_F(UiTextTest, PixelSizedTextKeepsItsScreenSizeWhateverTheCanvasScale) {
  label().fontSizeInPixels = true;
  Box small = Draw();
  ASSERT_GT(small.count, 100);
  render_->SetSize(2560, 1440);  // canvas scale 2
  Frame();
  Box same = Draw();
  EXPECT_NEAR(double(same.y1 - same.y0), double(small.y1 - small.y0), 2);
  EXPECT_NEAR(label().canvasFontSize(), 20.0, 0.01) << "40 pixels are 20 canvas units at scale 2";
  label().fontSizeInPixels = false;
  Box scaled = Draw();
  // Back in canvas units, size 40 at scale 2 is 80 pixels, twice the box measured at scale 1.
  EXPECT_NEAR(double(scaled.y1 - scaled.y0), 2.0 * (small.y1 - small.y0), 3);
}

TEST_F(UiTextTest, DebugLabelShowsForItsFrameAtTheTopLeft) {
  // With the label's text emptied, whatever is lit must come from the debug label.
  label().text.clear();
  // This rectangle measures y down from the top, unlike the texel rows: 10..30 from the top of a
  // 720 pixel screen is rows 690..710.
  DebugLabel::Draw({10, 10, 500, 20}, "Buffer Updates: 3", 16, Color::Green());
  EXPECT_EQ(DebugLabel::Queued().size(), 1u);
  // Drawing the frame also empties the queue, so the queue size has to be checked before this
  // call.
  Box b = Draw();
  ASSERT_GT(b.count, 20);
  EXPECT_GE(b.x0, 10);
  EXPECT_LE(b.x1, 510);
  EXPECT_GE(b.y0, 720 - 30);  // 10 pixels below the top, 20 high
  EXPECT_LE(b.y1, 720 - 10);
  // Nobody asks again: the next frame has no label.
  EXPECT_TRUE(DebugLabel::Queued().empty());
  EXPECT_EQ(Draw().count, 0);
}
