/*
 * Measures how an image component is drawn by counting and locating bright pixels on the screen
 * texture. The fixture loads one white filled bar of known size; a test changes its fields, and
 * Draw runs a frame and returns the count and bounding box of what was lit. Fill tests compare
 * these with areas worked out by hand, while the slicing and tint tests sample single texels
 * instead. Changes reach the pixels only through a new frame, so readings are taken after Draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiTestScene.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A white 200 × 100 image centred on the screen: pixels x 540..739, y 310..409.
class UiImageTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectPlacement", "extraSize": [200, 100]},
        {"type": "Image", "imageType": "Filled", "fillAmount": 3}]}]}]})");
    Frame();
  }
  Image& bar() { return Get<Image>("Bar"); }
  // Pixels drawn bright, and the box around them.
  struct Lit {
    int count = 0;
    // The box is inclusive at both ends and starts inverted, so the first bright pixel sets all
    // four sides. If nothing is lit, x0 stays at 1 << 30 and x1 at -1.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  Lit Draw() {
    Frame();
    Lit lit;
    const Texture& s = render_->screen();
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.GetTexel(x, y).r > 127) {
          ++lit.count;
          lit.x0 = std::min(lit.x0, x);
          lit.x1 = std::max(lit.x1, x);
          lit.y0 = std::min(lit.y0, y);
          lit.y1 = std::max(lit.y1, y);
        }
    return lit;
  }
};

std::shared_ptr<Sprite> MakeSprite(int w, int h, Rgba8 fill) {
  auto tex = std::make_shared<Texture>(w, h, fill);
  // Point filtering keeps texel colours unblended when a small sprite is stretched, which the
  // exact pixel counts and colours rely on.
  tex->filterMode = FilterMode::Point;
  return Sprite::FromTexture(Ref<Texture>(tex));
}

}  // namespace

TEST_F(UiImageTest, FillAmountStaysWithinZeroAndOne) {
  EXPECT_FLOAT_EQ(bar().fillAmount(), 1) << "the scene's 3 reads as a full bar";
  // NaN needs its own case: it compares false with everything, so a plain clamp to 0..1 would let
  // it through.
  const std::pair<float, float> cases[] = {
      {1.7f, 1}, {-0.5f, 0}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}, {0, 0}};
  for (auto [set, read] : cases) {
    bar().SetFillAmount(set);
    EXPECT_FLOAT_EQ(bar().fillAmount(), read) << set;
  }
}

TEST_F(UiImageTest, FilledImageDrawsTheRightFractionOfPixels) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    int pixels, tolerance;
    int x0, x1, y0, y1;  // expected box of the drawn pixels (−1: not checked)
  };
  // The bar has 200 × 100 = 20000 pixels. Horizontal 0.3 lights 60 columns, 6000 pixels: 540..599
  // from origin 0, or 680..739 from origin 1. Radial 0.25 from origin 0 lights the lower left
  // quarter and 0.5 the whole left half, so the sweep starts at the bottom and runs clockwise. Its
  // slanted edge may cut through pixels, hence the tolerance of 60.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.3f, 6000, 0, 540, 599, 310, 409},
      {FillMethod::Horizontal, 1, 0.3f, 6000, 0, 680, 739, 310, 409},
      {FillMethod::Vertical, 0, 0.25f, 5000, 0, 540, 739, 310, 334},
      {FillMethod::Vertical, 1, 0.25f, 5000, 0, 540, 739, 385, 409},
      {FillMethod::Horizontal, 0, 1.7f, 20000, 0, 540, 739, 310, 409},
      {FillMethod::Vertical, 0, -0.5f, 0, 0, -1, -1, -1, -1},
      {FillMethod::Radial360, 0, 0.25f, 5000, 60, 540, 639, 310, 359},
      {FillMethod::Radial360, 0, 0.5f, 10000, 60, 540, 639, 310, 409},
      {FillMethod::Radial360, 2, 0.75f, 15000, 60, 540, 739, 310, 409},
  };
  for (const Case& c : cases) {
    bar().fillMethod = c.method;
    bar().fillOrigin = c.origin;
    bar().SetFillAmount(c.amount);
    Lit lit = Draw();
    std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) +
                       " amount " + std::to_string(c.amount);
    EXPECT_NEAR(lit.count, c.pixels, c.tolerance) << what;
    // An empty fill lights nothing and leaves the box at its starting values, so only the count is
    // compared.
    if (c.x0 < 0) continue;
    EXPECT_NEAR(lit.x0, c.x0, 1) << what;
    EXPECT_NEAR(lit.x1, c.x1, 1) << what;
    EXPECT_NEAR(lit.y0, c.y0, 1) << what;
    EXPECT_NEAR(lit.y1, c.y1, 1) << what;
  }
}

TEST_F(UiImageTest, AnimatedFillIsClampedWhenDrawn) {
  // Data and animations write the field directly; the picture still never overflows.
  Json j = Json::object({{"fillAmount", 5.0}});
  LoadContext ctx;
  ReadFields(bar(), j, ctx);
  EXPECT_FLOAT_EQ(bar().fillAmount(), 1);
  EXPECT_EQ(Draw().count, 20000);
}

TEST_F(UiImageTest, PreserveAspectFitsTheSprite) {
  bar().type = ImageType::Simple;
  bar().sprite = Ref<Sprite>(MakeSprite(20, 40, {255, 255, 255, 255}));
  bar().preserveAspect = true;
  Lit lit = Draw();
  // The 20 × 40 sprite could grow 10 times in width but only 2.5 times in height. The smaller
  // factor wins, giving 50 × 100 pixels centred on x 640, that is 615..664.
  EXPECT_EQ(lit.count, 50 * 100);
  EXPECT_EQ(lit.x0, 615);
  EXPECT_EQ(lit.x1, 664);
}

TEST_F(UiImageTest, SlicedImageKeepsItsBordersUnstretched) {
  // 30 × 30 texels: a red ring 10 texels wide round a green centre.
  auto tex = std::make_shared<Texture>(30, 30, Rgba8{255, 0, 0, 255});
  tex->filterMode = FilterMode::Point;
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) tex->SetTexel(x, y, {0, 255, 0, 255});
  bar().sprite = Ref<Sprite>(Sprite::FromTexture(Ref<Texture>(tex)));
  bar().type = ImageType::Sliced;
  // Plain stretching would widen the 10 red texels to about 67 of the 200 pixels, and x 555, 15
  // pixels in, would still be red. With unstretched borders it is already green.
  bar().sliceBorder = 10;
  Draw();
  const Texture& s = render_->screen();
  EXPECT_EQ(s.GetTexel(545, 360), (Rgba8{255, 0, 0, 255})) << "left edge";
  EXPECT_EQ(s.GetTexel(555, 360), (Rgba8{0, 255, 0, 255})) << "just inside the 10-unit border";
  EXPECT_EQ(s.GetTexel(735, 405), (Rgba8{255, 0, 0, 255})) << "top-right corner";
  EXPECT_EQ(s.GetTexel(725, 395), (Rgba8{0, 255, 0, 255}));
}

TEST_F(UiImageTest, ColourTintsTheSprite) {
  bar().type = ImageType::Simple;
  bar().sprite = Ref<Sprite>(MakeSprite(4, 4, {200, 100, 50, 255}));
  bar().color = Color{0.5f, 1, 1, 1};
  Draw();
  // The tint multiplies channel by channel: red 200 × 0.5 = 100, while green and blue keep 100 and
  // 50.
  Rgba8 p = render_->screen().GetTexel(640, 360);
  EXPECT_NEAR(p.r, 100, 1);
  EXPECT_NEAR(p.g, 100, 1);
  EXPECT_NEAR(p.b, 50, 1);
}
