// Taps on world objects: over the object's sprites, not taken by an interface element, and
// released over the object again.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/WorldTap.h"

using namespace engine;
using namespace engine::testing;

namespace {
// A camera seeing 10 units high (72 pixels a unit); a crate one unit wide at (2, 0), so its
// screen rectangle is x 748..820, y 324..396; a button over the left half of the screen.
class WorldTapTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    Load(R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "primary": true, "halfHeight": 5}]},
      {"name": "Crate", "position": [2, 0, 0], "children": [{"name": "Picture", "components": [
        {"type": "SpriteRenderer", "sprite": "art/ui/hud/coin.svg", "pixelsPerUnit": 64}]}]},
      {"name": "Event System", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Cover", "components": [{"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [0.5, 1],
          "extraSize": [0, 0]}, {"type": "Image", "color": [1, 1, 1, 0.2]}]}]}]})");
    tap_ = Find("Crate").Add<WorldTap>();
    tap_->tapped.Add([this] { ++taps_; });
    Frame();
  }
  WorldTap* tap_ = nullptr;
  int taps_ = 0;
};
}  // namespace

TEST_F(WorldTapTest, ATapOnTheObjectsSpriteCountsOnce) {
  EXPECT_TRUE(tap_->Covers({784, 360}));
  EXPECT_FALSE(tap_->Covers({900, 360}));
  Tap({784, 360});
  EXPECT_EQ(taps_, 1);
  Tap({900, 360});
  EXPECT_EQ(taps_, 1) << "beside the object";
}

TEST_F(WorldTapTest, APressThatLeavesTheObjectOrThatTheInterfaceTakesIsNoTap) {
  Drag({784, 360}, {1000, 360});
  EXPECT_EQ(taps_, 0) << "released elsewhere";
  Find("Crate").transform().SetPosition({-4, 0, 0});  // now under the interface cover
  Frame();
  ASSERT_TRUE(tap_->Covers({352, 360}));
  Tap({352, 360});
  EXPECT_EQ(taps_, 0) << "the interface took the press";
  tap_->SetEnabled(false);
  Find("Crate").transform().SetPosition({2, 0, 0});
  Tap({784, 360});
  EXPECT_EQ(taps_, 0) << "a disabled tap listener hears nothing";
}
