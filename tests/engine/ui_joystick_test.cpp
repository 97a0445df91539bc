/*
 * Moves fingers over a fixed and a floating joystick and checks the values they report, their
 * handles and the drag callbacks. Both sticks have a radius of 100 pixels, so an offset divided by
 * 100 is the expected reading until it is cut at length 1. Presses and moves are put in separate
 * frames, so that a stick is held before it is dragged. The fixed stick measures from its own
 * centre, the floating one from the point where the finger went down.
 */
#include <gtest/gtest.h>

#include "UiTestReceiver.h"
#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A fixed stick of radius 100 centred at (240, 160), and a floating stick whose touch area
// is the right half of the screen, with drag begin and end bound to the receiver.
const char* kJoystickScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "UiTestReceiver", "id": 2}]},
  {"name": "Events", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Move", "components": [
      {"type": "RectPlacement", "offset": [-400, -200], "extraSize": [200, 200]},
      {"type": "Image"}, {"type": "FixedJoystick"}],
     "children": [{"name": "MoveHandle", "components": [{"type": "RectPlacement", "extraSize": [80, 80]}, {"type": "Image"}]}]},
    {"name": "Aim", "components": [
      {"type": "RectPlacement", "anchorLow": [0.5, 0], "anchorHigh": [1, 1], "extraSize": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "FloatingJoystick"},
      {"type": "EventTrigger", "entries": [
        {"kind": "BeginDrag", "callback": [{"target": {"ref": 2}, "method": "Begin"}]},
        {"kind": "EndDrag", "callback": [{"target": {"ref": 2}, "method": "End"}]}]}],
     "children": [{"name": "AimBackground", "components": [
        {"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [0, 0], "extraSize": [200, 200]}, {"type": "Image"}],
       "children": [{"name": "AimHandle", "components": [{"type": "RectPlacement", "extraSize": [80, 80]}, {"type": "Image"}]}]}]}]}]})";

// Screen centre plus the offset in the scene: 640 - 400 = 240 and 360 - 200 = 160.
const Vec2 kMoveCentre{240, 160};

class UiJoystickTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    LogCapture log;
    Load(kJoystickScene);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Frame();
  }
};

}  // namespace

// Follows one finger through the whole life of the floating stick: hidden, shown under the press,
// dragged, dragged past the rim, released and hidden again. Two separate moves are made during the
// hold, yet the receiver must see one "Begin" and one "End".
TEST_F(UiJoystickTest, FloatingStickGivesDirectionAndFiresDragBindingsOnce) {
  auto& aim = Get<FloatingJoystick>("Aim");
  auto& receiver = Get<UiTestReceiver>("Receiver");
  SceneObject& background = Find("AimBackground");
  EXPECT_FALSE(background.activeSelf()) << "hidden until a finger goes down";

  const Vec2 press{900, 300};
  InputInjector::Press(0, press);
  Frame();
  EXPECT_TRUE(background.activeSelf());
  Vec3 centre = background.transform().position();
  EXPECT_NEAR(centre.x, press.x, 1e-3);
  EXPECT_NEAR(centre.y, press.y, 1e-3);
  EXPECT_EQ(aim.Direction(), (Vec2{}));

  // 30 and 40 over the radius of 100 give 0.3 and 0.4, whose length is 0.5.
  InputInjector::Move(0, press + Vec2{30, 40});
  Frame();
  EXPECT_NEAR(aim.Direction().x, 0.3f, 1e-4);
  EXPECT_NEAR(aim.Direction().y, 0.4f, 1e-4);
  EXPECT_NEAR(aim.Direction().Length(), 0.5f, 1e-4);
  Vec3 handle = Find("AimHandle").transform().position();
  EXPECT_NEAR(handle.x, press.x + 30, 1e-3) << "the handle follows the finger";
  EXPECT_NEAR(handle.y, press.y + 40, 1e-3);

  // The offset is 200 long, so dividing by its own length gives -0.6 and -0.8. The direction of
  // the finger is kept, and the handle stops 60 left of the press instead of 120.
  InputInjector::Move(0, press + Vec2{-120, -160});  // twice the radius: cut to length 1
  Frame();
  EXPECT_NEAR(aim.Direction().x, -0.6f, 1e-4);
  EXPECT_NEAR(aim.Direction().y, -0.8f, 1e-4);
  handle = Find("AimHandle").transform().position();
  EXPECT_NEAR(handle.x, press.x - 60, 1e-3) << "the handle stays within the radius";

  InputInjector::Release(0);
  Frame();
  EXPECT_EQ(aim.Direction(), (Vec2{}));
  EXPECT_FALSE(aim.isHeld());
  EXPECT_FALSE(background.activeSelf());
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"Begin", "End"}));

  // A press without any movement is no drag.
  Tap({1000, 500});
  // The count is still the one from the drag above, so the tap added none.
  EXPECT_EQ(receiver.Count("Begin"), 1);
}

TEST_F(UiJoystickTest, FixedStickReadsMinusOneToOneAndSnapsWhenAsked) {
  auto& move = Get<FixedJoystick>("Move");
  struct Case {
    Vec2 offset;
    bool snap;
    float deadZone;
    float horizontal;
  };
  // Snapping turns a mainly sideways push into a full -1 or 1 and a mainly upright one into 0; an
  // exact diagonal counts as sideways. With a dead zone of 0.1, an offset of 5 reads 0.05 and
  // becomes 0, while 15 stays 0.15 and is not rescaled from the zone's edge.
  const Case cases[] = {
      {{50, 0}, false, 0, 0.5f},   {{50, 0}, true, 0, 1},        // half way
      {{-250, 0}, false, 0, -1},   {{-250, 0}, true, 0, -1},     // past the rim
      {{20, 90}, false, 0, 0.2f},  {{20, 90}, true, 0, 0},       // nearly straight up
      {{60, 60}, true, 0, 1},      {{-60, -60}, true, 0, -1},    // diagonals
      {{5, 0}, false, 0.1f, 0},    {{15, 0}, false, 0.1f, 0.15f},  // dead zone
      {{0, 0}, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Both settings are written for every case, because the same stick is used for the whole table
    // and would otherwise keep the previous values.
    move.snapX = c.snap;
    move.deadZone = c.deadZone;
    InputInjector::Press(0, kMoveCentre);
    Frame();
    InputInjector::Move(0, kMoveCentre + c.offset);
    Frame();
    EXPECT_NEAR(move.Horizontal(), c.horizontal, 1e-4) << c.offset.x << ", " << c.offset.y << " snap " << c.snap;
    EXPECT_GE(move.Horizontal(), -1);
    EXPECT_LE(move.Horizontal(), 1);
    // Letting go ends the hold, so the next case starts from a stick at rest.
    InputInjector::Release(0);
    Frame();
    EXPECT_EQ(move.Horizontal(), 0) << "back to rest when let go";
  }
}

// Each stick follows the finger that pressed it. Finger 0 is 70 left of the fixed centre, giving
// -0.7, and finger 1 has moved up 50, giving 0.5.
TEST_F(UiJoystickTest, BothSticksWorkWithTwoFingers) {
  auto& move = Get<FixedJoystick>("Move");
  auto& aim = Get<FloatingJoystick>("Aim");
  InputInjector::Press(0, kMoveCentre);
  InputInjector::Press(1, {1000, 400});
  Frame();
  InputInjector::Move(0, kMoveCentre + Vec2{-70, 0});
  InputInjector::Move(1, {1000, 450});
  Frame();
  EXPECT_NEAR(move.Horizontal(), -0.7f, 1e-4);
  EXPECT_NEAR(aim.Direction().y, 0.5f, 1e-4);
  // A second finger on a held stick does not take it over.
  InputInjector::Press(2, kMoveCentre + Vec2{90, 0});
  Frame();
  // If finger 2 had taken over, the stick would now read 0.95 instead of the -0.7 that belongs to
  // finger 0.
  InputInjector::Move(2, kMoveCentre + Vec2{95, 0});
  Frame();
  EXPECT_NEAR(move.Horizontal(), -0.7f, 1e-4);
  InputInjector::Release(0);
  InputInjector::Release(1);
  InputInjector::Release(2);
  Frame();
  EXPECT_EQ(move.Horizontal(), 0);
  EXPECT_EQ(aim.Direction(), (Vec2{}));
}

TEST_F(UiJoystickTest, HidingAHeldStickLetsItGo) {
  auto& move = Get<FixedJoystick>("Move");
  InputInjector::Press(0, kMoveCentre + Vec2{80, 0});
  Frame();
  // The fixed stick reads 0.8 from the press alone, with no move, because it measures from its
  // centre.
  EXPECT_NEAR(move.Horizontal(), 0.8f, 1e-4);
  // No frame runs between hiding and the checks, so the stick has to reset during SetActive
  // itself. The finger is still down at that point, so the reset does not come from a release.
  Find("Move").SetActive(false);
  EXPECT_EQ(move.Horizontal(), 0);
  EXPECT_FALSE(move.isHeld());
}

// The background is 200 wide, so its centre must stay 100 away from the area's edges. This shift
// moves only the picture; the reading still starts at the press point.
TEST_F(UiJoystickTest, NearTheAreasEdgesTheFloatingBackgroundMovesInsideAndReadsFromThePress) {
  auto& aim = Get<FloatingJoystick>("Aim");
  SceneObject& background = Find("AimBackground");
  const Vec2 screen = Canvas::ScreenSize();
  struct Case {
    const char* what;
    Vec2 press;
    Vec2 expectedCentre;
  };
  // At 1280 by 720, the corner press at (1270, 10) puts the centre at (1180, 100). The area begins
  // at x 640, so a press at 660 moves the centre to 740. The last press has room on all sides and
  // keeps its own position.
  const Case cases[] = {
      {"bottom right corner", {screen.x - 10, 10}, {screen.x - 100, 100}},
      {"left edge of the area (mid-screen)", {screen.x / 2 + 20, screen.y / 2}, {screen.x / 2 + 100, screen.y / 2}},
      {"well inside", {screen.x * 0.75f, screen.y / 2}, {screen.x * 0.75f, screen.y / 2}},
  };
  for (const Case& c : cases) {
    InputInjector::Press(0, c.press);
    Frame();
    const Vec3 centre = background.transform().position();
    EXPECT_NEAR(centre.x, c.expectedCentre.x, 1e-3) << c.what << ": the whole background stays on screen";
    EXPECT_NEAR(centre.y, c.expectedCentre.y, 1e-3) << c.what;
    EXPECT_EQ(aim.Direction(), (Vec2{})) << c.what << ": a press without a drag reads zero";
    // In the corner case the finger ends at (1240, 50). Measured from the shifted centre this
    // would read (0.6, -0.5), with both signs wrong, so the expected (-0.3, 0.4) tells the two
    // origins apart.
    InputInjector::Move(0, c.press + Vec2{-30, 40});
    Frame();
    EXPECT_NEAR(aim.Direction().x, -0.3f, 1e-4) << c.what << ": measured from where the finger went down";
    EXPECT_NEAR(aim.Direction().y, 0.4f, 1e-4) << c.what;
    InputInjector::Release(0);
    Frame();
  }
}
