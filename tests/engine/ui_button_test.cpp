/*
 * Drives buttons through injected mouse and finger input and checks what the bound calls left in a
 * receiver object. The fixture loads one scene text before each test, so a changed binding, hidden
 * panel or enabled flag does not reach the next test. Input is queued through InputInjector or the
 * Tap and Drag helpers, and its effect is read after a frame has run. Pointer positions are screen
 * pixels with y growing upwards, worked out from the offsets and sizes in the scene.
 */
#include <gtest/gtest.h>

#include "UiTestReceiver.h"
#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::testing;

namespace {

// At 1280 × 720 the canvas scale is 1: canvas units are screen pixels, centre (640, 360).
const char* kScene = R"({"objects": [
  {"name": "Receiver", "id": 1, "components": [{"type": "UiTestReceiver", "id": 2}]},
  {"name": "Events", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "id": 10, "components": [
      {"type": "RectPlacement", "extraSize": [400, 300]}, {"type": "Image", "color": "#334455"}],
     "children": [
      {"name": "Fire", "components": [
        {"type": "RectPlacement", "extraSize": [200, 80]}, {"type": "Image"},
        {"type": "Button", "onClick": [
          {"target": {"ref": 2}, "method": "Hit"},
          {"target": {"ref": 1}, "method": "Add", "argument": 5},
          {"target": {"ref": 2}, "method": "Say", "argument": "boom"}]}],
       "children": [{"name": "Label", "components": [
         {"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [1, 1], "extraSize": [0, 0]},
         {"type": "Text", "text": "FIRE"}]}]}]},
    {"name": "Locked", "components": [
      {"type": "RectPlacement", "offset": [-450, 0], "extraSize": [150, 80]}, {"type": "Image"},
      {"type": "Button", "interactable": false, "onClick": [{"target": {"ref": 2}, "method": "Hit"}]}]},
    {"name": "Hider", "components": [
      {"type": "RectPlacement", "offset": [450, 0], "extraSize": [150, 80]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": 10}, "method": "SetActive", "argument": false}]}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectPlacement", "offset": [0, -300], "extraSize": [1280, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": 2}, "method": "Begin"}]}]}]},
  {"name": "Under", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
    {"name": "Hidden", "components": [
      {"type": "RectPlacement", "offset": [0, -300], "extraSize": [300, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": 2}, "method": "End"}]}]}]}]})";

class UiButtonTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    // The capture must exist before Load, so that errors logged while the scene is read are
    // counted.
    LogCapture log;
    Load(kScene);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Frame();
  }
  // Looks the receiver up by object name on each call, so tests hold no reference across scene
  // changes.
  UiTestReceiver& receiver() { return Get<UiTestReceiver>("Receiver"); }
};

}  // namespace

// Covers both ways to listen: the three bindings from the scene, which must run in their listed
// order with their number and text arguments, and a C++ listener on the same button. Fire spans x
// 540 to 740 and y 320 to 400.
TEST_F(UiButtonTest, ClickRunsTheBoundCallsInOrder) {
  int clicked = 0;
  Get<Button>("Fire").clicked.Add([&] { ++clicked; });
  // The label on top of the button takes no hits, so the press reaches the button.
  Tap({640, 360});
  EXPECT_EQ(receiver().calls, (std::vector<std::string>{"Hit", "Add", "Say"}));
  EXPECT_EQ(receiver().lastNumber, 5);
  EXPECT_EQ(receiver().lastText, "boom");
  EXPECT_EQ(clicked, 1);

  // The mouse's left button clicks the same way.
  InputInjector::Press(kMousePointerId, {700, 380});
  // Press and release are given separate frames, so the button sees the pointer go down before it
  // comes up. The earlier tap counted one "Hit", so this click makes two.
  Frame();
  InputInjector::Release(kMousePointerId);
  Frame();
  EXPECT_EQ(receiver().Count("Hit"), 2);
}

// A click needs both ends on the same button. Fire ends at y 400 and the panel at y 510, so y 460
// hits only the panel; one drag leaves the button and the other enters it, and neither may call
// the receiver.
TEST_F(UiButtonTest, ReleaseAwayFromTheButtonIsNoClick) {
  Drag({640, 360}, {640, 460});  // off the button, still on the panel
  Drag({640, 460}, {640, 360});  // from the panel onto the button
  EXPECT_TRUE(receiver().calls.empty());
}

TEST_F(UiButtonTest, ButtonThatIsNotInteractableDoesNothing) {
  Button& locked = Get<Button>("Locked");
  // Locked is centred 450 left of the middle, 640 - 450 = 190, and is 150 wide, so the tap lands
  // in its centre.
  Tap({190, 360});
  EXPECT_TRUE(receiver().calls.empty());
  EXPECT_EQ(locked.state(), ButtonState::Disabled);
  EXPECT_EQ(Get<Image>("Locked").tint(), locked.disabledColor);

  locked.interactable = true;  // code switches it on; the look follows within the frame
  Frame();
  EXPECT_EQ(Get<Image>("Locked").tint(), locked.normalColor);
  Tap({190, 360});
  EXPECT_EQ(receiver().Count("Hit"), 1);

  // Disabled components and hidden objects do not click either.
  locked.SetEnabled(false);
  // The two blocks are tried one at a time: first the component is off while the object is
  // visible, then the object is hidden with the component on again. The count stays at the single
  // "Hit" from the tap above.
  Tap({190, 360});
  Find("Locked").SetActive(false);
  locked.SetEnabled(true);
  Tap({190, 360});
  EXPECT_EQ(receiver().Count("Hit"), 1);
}

// Holds the finger down across a frame to look at the state between press and release, which a
// complete tap would skip.
TEST_F(UiButtonTest, PressedButtonShowsItsPressedTint) {
  Button& fire = Get<Button>("Fire");
  InputInjector::Press(0, {640, 360});
  Frame();
  EXPECT_EQ(fire.state(), ButtonState::Pressed);
  EXPECT_EQ(Get<Image>("Fire").tint(), fire.pressedColor);
  InputInjector::Release(0);
  Frame();
  EXPECT_EQ(fire.state(), ButtonState::Normal);
}

// The panel covers x 440 to 840 and y 210 to 510, so 430 and 520 each miss it by 10 pixels. The
// overlay strip covers y 30 to 90 over the full width.
TEST_F(UiButtonTest, PointerOverUiIsReportedOverThePanelAndNotBesideIt) {
  struct Case {
    Vec2 point;
    bool over;
  };
  const Case cases[] = {
      {{640, 360}, true},   // the button
      {{460, 230}, true},   // the panel's corner
      {{430, 360}, false},  // just left of the panel
      {{640, 520}, false},  // just above it
      {{640, 40}, true},    // the overlay's strip
      {{5, 700}, false},    // empty screen
  };
  for (const Case& c : cases) {
    InputInjector::MoveMouse(c.point);
    // Finger 2 goes to the same point as the mouse, so the call without an argument and the call
    // with a finger id are checked against one expected value. Some points lie on buttons and may
    // click them, which does not matter here because the receiver is not read.
    InputInjector::Press(2, c.point);
    Frame();
    EXPECT_EQ(EventSystem::IsPointerOverAnyUI(), c.over) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(EventSystem::IsPointerOverAnyUI(2), c.over) << "finger at " << c.point.x << ", " << c.point.y;
    // The finger is lifted and a frame run before the next case, so each case starts with a new
    // press.
    InputInjector::Release(2);
    Frame();
  }
  EXPECT_FALSE(EventSystem::IsPointerOverAnyUI(7)) << "a finger that is not down is over nothing";

  // A hidden panel is not under the pointer any more.
  Tap({1090, 360});  // "Hider" hides the panel through SetActive(false)
  EXPECT_FALSE(Find("Panel").activeSelf());
  // This is the panel corner that counted as over UI in the table, so only the hiding can change
  // the answer.
  InputInjector::MoveMouse({460, 230});
  Frame();
  EXPECT_FALSE(EventSystem::IsPointerOverAnyUI());
}

TEST_F(UiButtonTest, HigherSortingOrderIsOnTop) {
  // "Overlay" (sorting order 5) comes first in the scene yet covers "Under" (order 0).
  Tap({640, 60});
  EXPECT_EQ(receiver().calls, (std::vector<std::string>{"Begin"}));
}

// Two bad bindings are appended after the three from the scene: one is empty, the other has a real
// target but an unknown method. Each should log at least one error, hence the lower bound of two.
TEST_F(UiButtonTest, MissingTargetsAreReportedAndSkipped) {
  Button& fire = Get<Button>("Fire");
  fire.onClick.push_back({});  // no target, no method
  CallBinding gone;
  gone.target = Ref<Object>(&Find("Receiver"));
  gone.method = "NoSuchMethod";
  fire.onClick.push_back(gone);
  LogCapture log;
  Tap({640, 360});
  EXPECT_EQ(receiver().Count("Hit"), 1) << "the good calls still run";
  EXPECT_GE(log.Count(LogLevel::Error), 2);
}

// References inside a template must be redirected to the copy when it is spawned. If the copy's
// button still pointed at the template's receiver, the 2 would turn up there and the copy would
// keep 0.
TEST_F(UiButtonTest, SpawnedButtonCallsIntoItsOwnCopy) {
  // A template whose button calls a receiver inside the same template.
  auto roots = SceneLoader::Parse(R"({"objects": [{"name": "Entry", "components": [
      {"type": "RectPlacement", "offset": [0, 250], "extraSize": [120, 60]}, {"type": "Image"},
      {"type": "UiTestReceiver", "id": 5},
      {"type": "Button", "onClick": [{"target": {"ref": 5}, "method": "Add", "argument": 2}]}]}]})", "entry.json");
  ASSERT_EQ(roots.size(), 1u);
  SceneObject* copy = Spawn(*roots[0], &Find("Canvas").transform());
  Frame();
  // The offset of 250 puts the copy at y 360 + 250 = 610, clear of the panel, which ends at 510.
  Tap({640, 610});
  EXPECT_EQ(copy->Get<UiTestReceiver>()->lastNumber, 2);
  EXPECT_EQ(roots[0]->Get<UiTestReceiver>()->lastNumber, 0) << "the template is untouched";
  // The parsed tree was never put into the scene, so the test releases it itself.
  Scene::ReleaseDetachedTree(*roots[0]);
}
