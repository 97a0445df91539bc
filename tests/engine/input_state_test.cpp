/*
 * Drives the input state through queued events and checks what game code reads on each frame.
 * Events come from the injector or, in the last test, from SDL events put through the translator;
 * both fill one queue, which the input module applies during Engine::Frame. Nothing queued is
 * visible before that call, so each test queues events, runs a frame and then reads touches,
 * mouse, keys and axes. The state read through Input is static and shared by the tests, so the
 * fixture resets it after each one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputTranslator.h"

using namespace engine;

namespace {

class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    engine_->AddModule(std::make_unique<InputModule>());
  }
  void TearDown() override {
    // The engine goes first, so nothing it does while shutting down can leave input state behind
    // after the reset.
    engine_.reset();
    Input::Reset();
  }
  void Frame() { engine_->Frame(); }
  std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(InputStateTest, TouchGoesThroughItsPhasesFrameByFrame) {
  InputInjector::Press(0, {100, 200});
  EXPECT_EQ(Input::touchCount(), 0) << "nothing applies before the input stage";
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, (Vec2{100, 200}));
  EXPECT_EQ(t.movement, (Vec2{}));

  InputInjector::Move(0, {110, 190});
  InputInjector::Move(0, {130, 180});  // two moves in one frame add up
  Frame();
  // The touch is held by value, so it has to be fetched again after each frame to show the new
  // phase and position.
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, (Vec2{130, 180}));
  // Movement is measured from the position of the frame before, not from the last queued move:
  // (130 - 100, 180 - 200) = (30, -20).
  EXPECT_EQ(t.movement, (Vec2{30, -20}));

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).movement, (Vec2{}));

  InputInjector::Release(0);
  Frame();
  // A released touch stays listed for one more frame so that its Ended phase can be read, and is
  // dropped on the frame after.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{130, 180})) << "released where it last was";
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputStateTest, FirstFingerDrivesTheMouseAndTheMouseShowsAsATouch) {
  // A finger: the mouse follows it and holds its left button.
  InputInjector::Press(0, {50, 60});
  Frame();
  EXPECT_TRUE(Input::MousePressed(0));
  EXPECT_TRUE(Input::MouseHeld(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{50, 60}));
  InputInjector::Press(1, {400, 300});  // a second finger does not move the mouse
  Frame();
  EXPECT_FALSE(Input::MousePressed(0));
  EXPECT_TRUE(Input::MouseHeld(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{50, 60}));
  EXPECT_EQ(Input::touchCount(), 2);
  InputInjector::Release(0);
  InputInjector::Release(1);
  Frame();
  EXPECT_TRUE(Input::MouseReleased(0));
  EXPECT_FALSE(Input::MouseHeld(0));
  // Lets the two ended touches drop out, so the mouse part below starts from a count of zero.
  Frame();

  // The mouse: its left button is a touch with the mouse's pointer id, listed once.
  InputInjector::Press(kMousePointerId, {700, 20});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, kMousePointerId);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::MousePressed(0));
  InputInjector::Move(kMousePointerId, {720, 25});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).movement, (Vec2{20, 5}));
  InputInjector::Release(kMousePointerId);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::MouseReleased(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A release queued behind its own press waits for the next frame, and everything after it waits
// too, so order is kept. Here frame one applies the touch press; frame two its release and the
// Space press; frame three the Space release and the right button press; frame four the button's
// release, which empties the queue.
TEST_F(InputStateTest, PressAndReleaseInOneFrameAreSeenOnTwoFrames) {
  // A tap, a key press and a right click queued before one frame.
  InputInjector::Press(3, {10, 10});
  InputInjector::Release(3);
  InputInjector::KeyDown(KeyCode::Space);
  InputInjector::KeyUp(KeyCode::Space);
  InputInjector::MouseButtonDown(1, {5, 5});
  InputInjector::MouseButtonUp(1, {5, 5});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::KeyPressed(KeyCode::Space)) << "events after the held-back release wait too";
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::KeyPressed(KeyCode::Space));
  EXPECT_TRUE(Input::KeyHeld("space"));
  Frame();
  EXPECT_TRUE(Input::KeyReleased(KeyCode::Space));
  EXPECT_TRUE(Input::MousePressed(1));
  Frame();
  EXPECT_TRUE(Input::MouseReleased(1));
  EXPECT_FALSE(Input::MouseHeld(1));
  EXPECT_EQ(Input::QueuedCount(), 0u);
}

TEST_F(InputStateTest, TwoFingersReportTheirPreviousPositionsForPinching) {
  InputInjector::Press(0, {100, 100});
  InputInjector::Press(1, {200, 100});
  Frame();
  InputInjector::Move(0, {80, 100});
  InputInjector::Move(1, {230, 100});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
  // Position minus movement gives where each finger was a frame ago: 80 + 20 = 100 and 230 - 30 =
  // 200, so 100 apart. They are now at 80 and 230, 150 apart, which makes a pinch factor of 1.5.
  float before = Vec2::Distance(a.position - a.movement, b.position - b.movement);
  float now = Vec2::Distance(a.position, b.position);
  EXPECT_FLOAT_EQ(before, 100);
  EXPECT_FLOAT_EQ(now, 150);
}

TEST_F(InputStateTest, KeysAxesAndScrollReadByName) {
  LogCapture log;
  InputInjector::KeyDown(KeyCode::LeftArrow);
  InputInjector::KeyDown(KeyCode::W);
  InputInjector::Scroll(2);
  Frame();
  EXPECT_TRUE(Input::KeyPressed("left"));
  EXPECT_TRUE(Input::KeyHeld("W")) << "names are case-insensitive";
  EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), -1);
  EXPECT_FLOAT_EQ(Input::AxisValue("Vertical"), 1);
  // The axis scales the wheel by 0.1 a step, so two steps read as 0.2, while scrollSteps keeps the
  // plain count.
  EXPECT_FLOAT_EQ(Input::AxisValue("Scroll"), 0.2f);
  EXPECT_EQ(Input::scrollSteps(), (Vec2{0, 2}));
  Frame();
  EXPECT_FLOAT_EQ(Input::AxisValue("Scroll"), 0) << "the wheel counts for its frame only";
  EXPECT_TRUE(Input::KeyHeld(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::KeyPressed(KeyCode::LeftArrow));

  EXPECT_FALSE(Input::KeyHeld("no such key"));
  // Asked twice on purpose: the key name and the axis name "Jump" make three failed lookups but
  // only two errors. An unknown name reads as not held or as 0.
  EXPECT_FALSE(Input::KeyHeld("no such key"));
  EXPECT_FLOAT_EQ(Input::AxisValue("Jump"), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 2) << "each unknown name is reported once";
  EXPECT_EQ(KeyNames::FromName(KeyNames::NameOf(KeyCode::KeypadPlus)), KeyCode::KeypadPlus);
}

TEST_F(InputStateTest, LosingFocusLetsEverythingGo) {
  InputInjector::Press(0, {1, 1});
  InputInjector::KeyDown(KeyCode::A);
  Frame();
  InputInjector::LoseFocus();
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // A touch cut off by lost focus ends as Canceled instead of Ended, so game code can tell it from
  // a real lift. It is still listed for one frame, and the mouse button that the first finger held
  // is released with it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::KeyReleased(KeyCode::A));
  EXPECT_TRUE(Input::MouseReleased(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::AnyKeyHeld());
}

TEST_F(InputStateTest, WindowEventsBecomeScreenPixelsThroughTheSameQueue) {
  // A window twice the game's size with a 40-pixel bar on the left: letterboxed.
  SdlInputTranslator translator([](Vec2 p) { return Vec2{(p.x - 40) / 2, 720 - p.y / 2}; });
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 240;
  e.button.y = 400;
  translator.Translate(e);
  SDL_Event fromTouch = e;  // SDL's own mouse made from a finger: skipped
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  // The button is changed to the right one so that, if this event got through, MousePressed(1)
  // would show it below.
  fromTouch.button.button = SDL_BUTTON_RIGHT;
  translator.Translate(fromTouch);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  translator.Translate(key);
  key.key.repeat = 1;  // held-key repeats are not new presses
  translator.Translate(key);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1;
  // A flipped wheel reports its values with the sign reversed, so the 1 set above has to arrive as
  // -1 step.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  translator.Translate(wheel);
  // Five events went in and three were queued: the left press, the first Escape and the wheel. The
  // press made from a finger and the key repeat were dropped.
  EXPECT_EQ(Input::QueuedCount(), 3u);

  Frame();
  EXPECT_TRUE(Input::MousePressed(0));
  EXPECT_FALSE(Input::MousePressed(1));
  // The window point (240, 400) becomes ((240 - 40) / 2, 720 - 400 / 2) = (100, 520). Window y
  // grows downward and game y grows upward, hence the subtraction.
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 520}));
  EXPECT_TRUE(Input::KeyPressed(KeyCode::Escape));
  EXPECT_FLOAT_EQ(Input::scrollSteps().y, -1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, kMousePointerId);
}
