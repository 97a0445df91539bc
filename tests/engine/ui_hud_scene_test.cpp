/*
 * Checks a HUD scene by running it: objects are changed or pointers injected, a frame is run, and
 * then rectangles, component state or screen pixels are read back. SetUp loads the scene through
 * the engine and runs a first frame, so the tests start from a drawn HUD. The order of change,
 * Frame and read matters, because Pixels and Snapshot see only what was last drawn to the screen
 * texture. The drawing test compares two such reads of the same rectangle, while the pointer test
 * follows two drags and then a pause and resume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::testing;

namespace {

// The sample HUD: loads cleanly, answers the pointer, and draws. With CRATERED_HUD_SNAPSHOT
// set to a folder, the frames are written there as PNG files to look at.
class UiHudDemoTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    // The capture must exist before the load: LoadInto can return true and still have logged
    // something, and every captured entry becomes a failure here.
    LogCapture log;
    ASSERT_TRUE(SceneLoader::LoadInto(engine_->scene(), "scenes/HudDemo.json"));
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.message;
    Frame();
  }
  // The screen's pixels inside `r` (screen pixels), row by row.
  std::vector<Rgba8> Pixels(Rect r) const {
    const Texture& s = render_->screen();
    std::vector<Rgba8> out;
    // The rectangle is clipped to the screen, with its far edges excluded, so a control wholly
    // outside gives an empty vector instead of a bad texel read.
    for (int y = std::max(0, int(r.y)); y < std::min(s.height(), int(r.yMax())); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(s.width(), int(r.xMax())); ++x) out.push_back(s.GetTexel(x, y));
    return out;
  }
  static size_t Differing(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
    size_t n = 0;
    // Pixels are paired by position, which means something only when both vectors come from the
    // same rectangle at the same screen size.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += !(a[i] == b[i]);
    return n;
  }
  void Snapshot(const std::string& name) {
    if (const char* dir = std::getenv("CRATERED_HUD_SNAPSHOT"))
      SaveTexturePng(render_->screen(), std::string(dir) + "/" + name + ".png");
  }
};

}  // namespace

TEST_F(UiHudDemoTest, HasTheControlsAndDrawsEachInItsOwnPlace) {
  Scene& scene = engine_->scene();
  EXPECT_EQ(scene.FindAll<FixedJoystick>().size(), 1u);
  EXPECT_EQ(scene.FindAll<FloatingJoystick>().size(), 1u);
  EXPECT_GE(scene.FindAll<Button>().size(), 3u);
  Snapshot("hud_idle");
  // Each control is drawn inside its own rectangle: hiding it changes a good part of the
  // pixels there.
  for (const char* name : {"PlayerCard", "EnemyCard", "Pause", "FuelGauge", "MoveStick", "PowerGauge", "WeaponButton",
                           "FireButton"}) {
    const Rect r = Get<RectPlacement>(name).screenRect();
    const std::vector<Rgba8> shown = Pixels(r);
    Find(name).SetActive(false);
    Frame();
    // More than a fifth must change: a 200 × 100 control needs over 4000 differing pixels. The
    // strict comparison also fails a control with no pixels on screen, as 0 is not greater than 0.
    EXPECT_GT(Differing(shown, Pixels(r)), shown.size() / 5) << name << " is drawn in its rectangle";
    // Shown and drawn again before the next name, so that each control is compared against the
    // complete HUD.
    Find(name).SetActive(true);
    Frame();
  }
  // A filled picture shows its fill amount: the full power bar covers more of its track.
  auto& fill = Get<Image>("PowerFill");
  ASSERT_EQ(fill.type, ImageType::Filled);
  const Rect r = Get<RectPlacement>("PowerFill").screenRect();
  fill.SetFillAmount(0);
  Frame();
  const std::vector<Rgba8> empty = Pixels(r);
  fill.SetFillAmount(1);
  Frame();
  EXPECT_GT(Differing(empty, Pixels(r)), empty.size() / 2);
}

TEST_F(UiHudDemoTest, EveryControlStaysOnScreenOnAWidePhone) {
  render_->SetSize(2400, 1080);
  Frame(2);
  Snapshot("hud_wide");
  for (const char* name : {"PlayerCard", "EnemyCard", "FireButton", "MoveStick", "PowerGauge", "Pause"}) {
    Rect r = Get<RectPlacement>(name).screenRect();
    EXPECT_GE(r.x, 0) << name;
    EXPECT_GE(r.y, 0) << name;
    EXPECT_LE(r.xMax(), 2400) << name;
    EXPECT_LE(r.yMax(), 1080) << name;
  }
}

TEST_F(UiHudDemoTest, SticksAndButtonsAnswer) {
  auto& aim = Get<FloatingJoystick>("AimArea");
  auto& move = Get<FixedJoystick>("MoveStick");
  Vec3 stick = Find("MoveStick").transform().position();
  InputInjector::Press(0, {stick.x, stick.y});
  InputInjector::Press(1, {960, 330});
  Frame();
  // Pointer 0 goes 60 pixels left and 10 up, and the move stick must drop those 10 entirely.
  // Pointer 1 goes 60 left and 50 up, hence a negative x and a positive y from the aim stick at
  // the same time.
  InputInjector::Move(0, {stick.x - 60, stick.y + 10});
  InputInjector::Move(1, {900, 380});
  Frame();
  EXPECT_LT(move.Horizontal(), -0.5f);
  EXPECT_EQ(move.Vertical(), 0) << "the move stick keeps the horizontal axis only";
  EXPECT_LT(aim.Direction().x, 0);
  EXPECT_GT(aim.Direction().y, 0);
  EXPECT_FALSE(Find("AimHint").activeSelf()) << "the drag hides the hint";
  Snapshot("hud_dragging");
  InputInjector::Release(0);
  InputInjector::Release(1);
  Frame();
  EXPECT_TRUE(Find("AimHint").activeSelf());

  Vec3 pause = Find("Pause").transform().position();
  Tap({pause.x, pause.y});
  EXPECT_TRUE(Find("PausePanel").activeSelf());
  Frame();
  Snapshot("hud_paused");
  Vec3 resume = Find("ResumeButton").transform().position();
  // The tap lands 40 pixels above the button's own position, so the button has to answer away from
  // that point too.
  Tap({resume.x, resume.y + 40});
  EXPECT_FALSE(Find("PausePanel").activeSelf());
}
