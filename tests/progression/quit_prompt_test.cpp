// The menu's quit prompt: Escape asks, Escape again or Stay keeps playing, Quit ends the run.
#include "ProgressionFixture.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "progression/QuitPrompt.h"

using namespace engine;

namespace {
class QuitPromptTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    // Without the input module the keys injected by PressEscape would not reach the prompt.
    engine_->AddModule(std::make_unique<InputModule>());
    panel_ = engine_->scene().CreateObject("Prompt");
    panel_->SetActive(false);
    prompt_ = engine_->scene().CreateObject("Quit")->Add<QuitPrompt>();
    prompt_->panel = Ref<SceneObject>(panel_);
    engine_->Frame(0.02f);
  }
  // Down and up each get a frame of their own, so the key is released again when this returns and
  // the next call counts as a new press.
  void PressEscape() {
    InputInjector::KeyDown(KeyCode::Escape);
    engine_->Frame(0.02f);
    InputInjector::KeyUp(KeyCode::Escape);
    engine_->Frame(0.02f);
  }
  SceneObject* panel_ = nullptr;
  QuitPrompt* prompt_ = nullptr;
};
}  // namespace

TEST_F(QuitPromptTest, EscapeAsksAndOnlyQuitEndsTheRun) {
  // The first pass closes the prompt with a second Escape, the second with Stay. Each pass leaves
  // it closed, so the next Escape asks again.
  for (bool stayByButton : {false, true}) {
    PressEscape();
    EXPECT_TRUE(prompt_->IsAsking());
    EXPECT_TRUE(panel_->activeSelf());
    if (stayByButton) prompt_->Stay();
    else PressEscape();
    EXPECT_FALSE(prompt_->IsAsking());
    EXPECT_FALSE(engine_->QuitRequested()) << "asking is not quitting";
  }
  PressEscape();
  // Quit is called while the prompt is asking, as the player would press it.
  prompt_->Quit();
  EXPECT_TRUE(engine_->QuitRequested());
}
