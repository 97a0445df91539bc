/*
 * Checks interface placement, canvas scaling and layout groups by comparing screen rectangles in
 * pixels, with y counted upwards from the bottom left. The fixture loads one canvas tree and runs
 * a frame at 1280 × 720, where a canvas unit is one pixel; each test then changes a placement, the
 * canvas, the layout group or the screen size. Placement setters are read back at once, while a
 * new screen size, a moved transform or a changed group gets a Frame() first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectPlacement.h"

using namespace engine;
using namespace engine::testing;

namespace {

// `what` names the failing row, since failures are reported at these shared lines.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-2) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-2) << what;
}

class UiLayoutTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Corner", "components": [{"type": "RectPlacement", "anchorLow": [1, 1], "anchorHigh": [1, 1],
        "pivot": [1, 1], "offset": [-10, -10], "extraSize": [200, 100]}]},
      {"name": "RightHalf", "components": [{"type": "RectPlacement", "anchorLow": [0.5, 0], "anchorHigh": [1, 1],
        "extraSize": [0, 0]}],
       "children": [{"name": "Inner", "components": [{"type": "RectPlacement", "anchorLow": [0, 0],
         "anchorHigh": [1, 0.5], "extraSize": [-20, -20]}]}]},
      {"name": "Free", "components": [{"type": "RectPlacement", "extraSize": [40, 20]}]}]}]})");
    Frame();
  }
  Canvas& canvas() { return Get<Canvas>("Canvas"); }
  RectPlacement& placement(const std::string& name) { return Get<RectPlacement>(name); }
  // The frame runs after SetSize so that Screen and the layout are read at the new size. A failing
  // ASSERT_EQ leaves only Resize; the calling test carries on.
  void Resize(int w, int h) {
    render_->SetSize(w, h);
    Frame();
    ASSERT_EQ(Screen::width(), w);
  }
};

}  // namespace

// The rectangle is the anchor box plus the extra size, with the offset placing the pivot point. In
// the fourth row the anchors meet at (1280, 720), the offset puts the top-right pivot at (1270,
// 710), and 200 × 100 back from there starts at (1070, 610).
TEST_F(UiLayoutTest, PlacementGivesTheScreenRectangle) {
  struct Case {
    Vec2 anchorLow, anchorHigh, pivot, position, size;
    Rect expected;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
      {{0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 40}, {20, 30, 100, 40}},
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610, 200, 100}},
      {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {640, 0, 640, 720}},
      {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {5, 0}, {10, 10}, {5, 355, 10, 10}},
  };
  RectPlacement& p = placement("Free");
  // Each row writes all four inputs, so nothing carries over from the row before. No frame runs
  // before screenRect(), which has to reflect the setters by itself.
  for (const Case& c : cases) {
    p.pivot = c.pivot;
    p.SetAnchors(c.anchorLow, c.anchorHigh);
    p.SetExtraSize(c.size);
    p.SetOffset(c.position);
    ExpectRect(p.screenRect(), c.expected, "anchors " + std::to_string(c.anchorLow.x) + "," +
                                               std::to_string(c.anchorLow.y));
  }
  // A child's anchors work inside its parent's rectangle.
  ExpectRect(placement("Inner").screenRect(), {650, 10, 620, 340}, "inner");
}

// The scale blends the screen's width and height ratios to 1280 × 720: match 0 takes the width, 1
// the height, 0.5 their geometric mean. A 1920 × 720 screen has ratios 1.5 and 1, hence 1.5, 1 and
// sqrt(1.5). Where both ratios agree the match makes no difference.
TEST_F(UiLayoutTest, CanvasScaleFollowsTheScreenAndTheMatchFactor) {
  struct Case {
    int width, height;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, 1},  {2560, 1440, 0.5f, 2}, {1920, 720, 0, 1.5f},
      {1920, 720, 1, 1},     {1920, 720, 0.5f, std::sqrt(1.5f)}, {640, 360, 0.3f, 0.5f},
  };
  for (const Case& c : cases) {
    canvas().widthHeightBlend = c.match;
    Resize(c.width, c.height);
    EXPECT_NEAR(canvas().currentScale(), c.scale, 1e-4) << c.width << "x" << c.height << " match " << c.match;
    EXPECT_NEAR(canvas().size().x * c.scale, c.width, 1e-2);
  }
  canvas().scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas().scaleFactor = 2;
  EXPECT_FLOAT_EQ(canvas().currentScale(), 2);
}

TEST_F(UiLayoutTest, AnchorsFollowAScreenResize) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1000, 1000}, std::pair{720, 1280}}) {
    Resize(w, h);
    // Read from the canvas because it depends on the screen's shape. At 1920 × 1080 it is 1.5, so
    // the corner element ends at x 1905 and is 300 wide.
    float s = canvas().currentScale();
    // The corner element keeps its margin to the top-right corner, scaled with the canvas.
    Rect corner = placement("Corner").screenRect();
    EXPECT_NEAR(corner.xMax(), w - 10 * s, 1e-2) << w << "x" << h;
    EXPECT_NEAR(corner.yMax(), h - 10 * s, 1e-2) << w << "x" << h;
    EXPECT_NEAR(corner.width, 200 * s, 1e-2);
    // The stretched element keeps covering the right half.
    ExpectRect(placement("RightHalf").screenRect(), {w / 2.0f, 0, w / 2.0f, float(h)}, "right half");
  }
}

// Percent rectangles hold x, y, width and height, so {25, 10, 50, 80} gives anchors (0.25, 0.1)
// and (0.75, 0.9). Values below 0 are kept, not clamped, as the last row shows.
TEST_F(UiLayoutTest, AnchorsFromPercentRectangles) {
  struct Case {
    Rect percent;
    Vec2 min, max;
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, {0, 0}, {1, 1}},
      {{0, 0, 100, 50}, {0, 0}, {1, 0.5f}},
      {{25, 10, 50, 80}, {0.25f, 0.1f}, {0.75f, 0.9f}},
      {{0, -22.2222f, 100, 88.8889f}, {0, -0.222222f}, {1, 0.666667f}},
  };
  RectPlacement& p = placement("Free");
  // Without extra size or offset the screen rectangle equals the anchor box, so the pixel checks
  // below test the anchors alone.
  p.SetExtraSize({0, 0});
  p.SetOffset({0, 0});
  for (const Case& c : cases) {
    p.SetAnchorsFromPercent(c.percent);
    EXPECT_NEAR(p.anchorLow.x, c.min.x, 1e-5);
    EXPECT_NEAR(p.anchorLow.y, c.min.y, 1e-5);
    EXPECT_NEAR(p.anchorHigh.x, c.max.x, 1e-5);
    EXPECT_NEAR(p.anchorHigh.y, c.max.y, 1e-5);
    Rect r = p.screenRect();
    EXPECT_NEAR(r.x, 1280 * c.min.x, 1e-2);
    EXPECT_NEAR(r.yMax(), 720 * c.max.y, 1e-2);
  }
}

TEST_F(UiLayoutTest, ElementsArePlacedAtScreenPoints) {
  Resize(1920, 1080);  // canvas scale 1.5
  RectPlacement& p = placement("Free");
  // Free is anchored at the centre, (960, 540), so (300, 200) becomes an offset of about (-440,
  // -226.67) canvas units.
  p.SetOffset(ScreenToOffset(p, {300, 200}));
  EXPECT_NEAR(p.transform().position().x, 300, 1e-3);
  EXPECT_NEAR(p.transform().position().y, 200, 1e-3);
  EXPECT_NEAR(LocalToScreen(p, {10, 0}).x, 315, 1e-3) << "canvas units are 1.5 pixels";

  // Moving the transform to a screen point (a damage number) sticks through later layouts.
  p.transform().SetPosition({150, 930, 0});
  Frame(2);
  EXPECT_NEAR(p.transform().position().x, 150, 1e-3);
  EXPECT_NEAR(p.transform().position().y, 930, 1e-3);
  // The move has to end up in the offset, here -540, or a later layout would put the element back
  // at its old place.
  EXPECT_NEAR(p.offset.x, (150 - 960) / 1.5f, 1e-3);

  // So does a copy of a template spawned at a screen point under the canvas.
  auto roots = SceneLoader::Parse(R"({"objects": [{"name": "Popup", "components": [
      {"type": "RectPlacement", "extraSize": [80, 40]}, {"type": "Text", "text": "25"}]}]})", "popup.json");
  ASSERT_EQ(roots.size(), 1u);
  SceneObject* copy = Spawn(*roots[0], {400, 500, 0}, Quat::Identity(), &Find("Canvas").transform());
  Frame(2);
  EXPECT_NEAR(copy->transform().position().x, 400, 1e-3);
  EXPECT_NEAR(copy->transform().position().y, 500, 1e-3);
  Rect r = copy->Get<RectPlacement>()->screenRect();
  EXPECT_NEAR(r.width, 120, 1e-2);
  // The parsed template belongs to no scene, so it is released by hand; the spawned copy is a
  // separate object.
  Scene::ReleaseDetachedTree(*roots[0]);
}

TEST_F(UiLayoutTest, LayoutGroupLinesUpTheActiveChildren) {
  // A 300 × 300 list in the centre (x 490..790, y 210..510) with three entries.
  Load(R"({"objects": [{"name": "Canvas2", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [{"type": "RectPlacement", "extraSize": [300, 300]},
      {"type": "LayoutGroup", "spacing": 10, "padding": [8, 8], "childAlignment": "UpperCenter"}],
     "children": [
      {"name": "A", "components": [{"type": "RectPlacement", "extraSize": [100, 40]}]},
      {"name": "B", "components": [{"type": "RectPlacement", "extraSize": [100, 60], "pivot": [0, 1]}]},
      {"name": "C", "components": [{"type": "RectPlacement", "extraSize": [100, 40]}]}]}]}]})");
  // Entries stack down from the top edge less padding, 510 - 8 = 502: A fills 462..502, a gap of
  // 10 puts B at 392..452, then C at 342..382. B's different pivot must not shift its rectangle.
  Frame();
  ExpectRect(placement("A").screenRect(), {590, 462, 100, 40}, "A");
  ExpectRect(placement("B").screenRect(), {590, 392, 100, 60}, "B");
  ExpectRect(placement("C").screenRect(), {590, 342, 100, 40}, "C");

  Find("B").SetActive(false);  // hidden entries leave no gap
  Frame();
  ExpectRect(placement("C").screenRect(), {590, 412, 100, 40}, "C after B hid");

  auto& group = Get<LayoutGroup>("List");
  group.axis = LayoutAxis::Horizontal;
  group.childAlignment = TextAnchor::MiddleRight;
  group.spacing = 4;
  placement("A").SetExtraSize({50, 30});
  placement("C").SetExtraSize({50, 30});
  Frame();
  // The row ends at 790 - 8 = 782, so C starts at 732 and A, a gap of 4 before it, at 678. Both
  // are centred on y 360.
  ExpectRect(placement("A").screenRect(), {678, 345, 50, 30}, "A in a row");
  ExpectRect(placement("C").screenRect(), {732, 345, 50, 30}, "C in a row");

  group.expandChildren = true;
  Frame();
  // Expanding across the row gives the list's height less both paddings: 300 - 2 * 8.
  EXPECT_NEAR(placement("A").screenRect().height, 284, 1e-2);
}
