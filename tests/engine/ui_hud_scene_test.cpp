#include <gtest/gtest.h>

#include <cstdlib>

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
    LogCapture log;
    ASSERT_TRUE(SceneLoader::LoadInto(engine_->scene(), "scenes/HudDemo.json"));
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.message;
    Frame();
  }
  void Snapshot(const std::string& name) {
    if (const char* dir = std::getenv("CRATERED_HUD_SNAPSHOT"))
      SaveTexturePng(render_->screen(), std::string(dir) + "/" + name + ".png");
  }
};

}  // namespace

TEST_F(UiHudDemoTest, HasTheControlsAndDrawsThem) {
  Scene& scene = engine_->scene();
  EXPECT_EQ(scene.FindAll<FixedJoystick>().size(), 1u);
  EXPECT_EQ(scene.FindAll<FloatingJoystick>().size(), 1u);
  EXPECT_GE(scene.FindAll<Button>().size(), 3u);
  int filled = 0;
  for (Image* i : scene.FindAll<Image>()) filled += i->type == ImageType::Filled;
  EXPECT_GE(filled, 4);
  Snapshot("hud_idle");
  // The frame is not one flat colour: backdrop, panels and text were drawn.
  const Texture& s = render_->screen();
  EXPECT_NE(s.GetTexel(640, 700), s.GetTexel(640, 100));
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
  Tap({resume.x, resume.y + 40});
  EXPECT_FALSE(Find("PausePanel").activeSelf());
}
