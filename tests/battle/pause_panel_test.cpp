// The pause panel: Escape stops the match's clock and shows the panel, Escape or Resume
// lets it run on; Restart reloads the battle and Menu loads the main menu, at normal speed.
#include "MatchFixture.h"
#include "battle/PausePanel.h"
#include "engine/input/InputInjector.h"

using namespace engine;

namespace {
// Adds a pause panel to a running duel and drives it by key and by direct calls. The component
// sits on its own object, "Pause", and not on the panel it shows, so it still receives Escape
// while the panel is inactive. The tests compare game time before and after, since frames keep
// running during a pause.
class PausePanelTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    StartBattleWithPausePanel();
  }
  void StartBattleWithPausePanel() {
    StartMatch(kDuelScene);
    SceneObject* hud = engine_->scene().CreateObject("Pause");
    panel_ = engine_->scene().CreateObject("Pause Panel");
    panel_->SetActive(false);
    pause_ = hud->Add<PausePanel>();
    pause_->panel = Ref<SceneObject>(panel_);
  }
  void TearDown() override {
    // The speed is shared by the whole process, so a test that ends while paused would otherwise
    // stop the clock for the next one.
    Time::SetSpeed(1);
    MatchTest::TearDown();
  }
  // The key is released and given a frame of its own, so that the next call counts as a new press.
  void PressEscape() {
    InputInjector::KeyDown(KeyCode::Escape);
    Frame();
    InputInjector::KeyUp(KeyCode::Escape);
    Frame();
  }
  SceneObject* panel_ = nullptr;
  PausePanel* pause_ = nullptr;
};
}  // namespace

TEST_F(PausePanelTest, EscapeStopsTheClockUntilEscapeOrResume) {
  for (bool resumeByButton : {false, true}) {
    PressEscape();
    ASSERT_TRUE(pause_->IsPaused());
    EXPECT_TRUE(panel_->activeSelf());
    const float before = Time::gameSeconds();
    RunFor(1);
    EXPECT_FLOAT_EQ(Time::gameSeconds(), before) << "nothing moves while paused";
    if (resumeByButton) pause_->Resume();
    else PressEscape();
    EXPECT_FALSE(pause_->IsPaused());
    EXPECT_FALSE(panel_->activeSelf());
    RunFor(0.5f);
    EXPECT_GT(Time::gameSeconds(), before) << "time runs again";
  }
}

TEST_F(PausePanelTest, RestartReloadsTheBattleAndMenuLoadsTheMainMenuAtNormalSpeed) {
  struct Case {
    const char* what;
    bool restart;  // else back to the menu
    int scene;
  };
  for (const Case& c : {Case{"restart", true, kDuelScene}, Case{"menu", false, 0}}) {
    StartBattleWithPausePanel();
    // Restart loads the scene that is already open, so its index alone would match at once. A
    // changed instance id proves that a new match has replaced the old one.
    const uint64_t matchBefore = GameManager::instance->InstanceId();
    pause_->Pause();
    if (c.restart) pause_->Restart();
    else pause_->Menu();
    EXPECT_FLOAT_EQ(Time::speed(), 1) << c.what;
    ASSERT_TRUE(RunUntil([&] { return engine_->scene().buildIndex() == c.scene && GameManager::instance &&
                                      GameManager::instance->InstanceId() != matchBefore; },
                         3))
        << c.what;
  }
}
