// The level selector: the remembered level, the lock and play button, the wins shown, the
// arrows, and the unlock chain.
#include "MenuFixture.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/UILevelHolder.h"

using namespace engine;

namespace {
// Puts a level loader in place before a selector is made, because the selector picks its level
// through the loader as soon as it is created. The test without a loader undoes this step itself.
class LevelSelectorTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    loader_ = CreateObject("Loader")->Add<LevelLoader>();
  }
  // Training (always open), Desert "Sand Dunes" (always open, 10 wins unlock the next),
  // Canyon "Red Canyon" (unlocked by Desert).
  UILevelHolder* MakeSelector() {
    SceneObject* o = CreateObject("Selector");
    // Kept inactive while the fields are filled in. Activation starts the selector, which reads
    // the level list and writes to the icon, texts and lock at once.
    o->SetActive(false);
    auto* s = o->Add<UILevelHolder>();
    for (const char* level : {"Training", "Desert", "Canyon"})
      s->levelInfoList.push_back(Assets::Load<LevelInfo>(std::string("records/levels/") + level + ".json"));
    s->icon = Ref<Image>(CreateObject("Icon")->Add<Image>());
    s->progressBar = Ref<Image>(CreateObject("Bar")->Add<Image>());
    s->progressText = Ref<Text>(MakeText("Progress"));
    s->levelNameText = Ref<Text>(MakeText("Level Name"));
    s->lockObject = Ref<SceneObject>(CreateObject("Lock"));
    s->playButton = Ref<SceneObject>(CreateObject("Play"));
    o->SetActive(true);
    return s;
  }
  LevelLoader* loader_ = nullptr;
};
}  // namespace

TEST_F(LevelSelectorTest, AFreshInstallOpensOnDesertAndSelectsIt) {
  const Ref<Sprite> dunes(std::make_shared<Sprite>());
  // Set on the record before the selector exists. Loading the same path again inside MakeSelector
  // hands out the same record, so the picture is seen there.
  Assets::Load<LevelInfo>("records/levels/Desert.json")->levelIcon = dunes;
  UILevelHolder* s = MakeSelector();
  EXPECT_EQ(s->currentIndex, 1);
  EXPECT_EQ(s->icon->sprite.get(), dunes.get()) << "the level's picture";
  EXPECT_EQ(s->levelNameText->text, "Sand Dunes");
  // Indexes start at 0 and level IDs at 1: Desert is index 1 with ID 2.
  EXPECT_EQ(loader_->selectedLevelID, 2);
  EXPECT_EQ(s->progressText->text, "0/10");
  EXPECT_FALSE(s->lockObject->activeSelf());
  EXPECT_TRUE(s->playButton->activeSelf());
}

TEST_F(LevelSelectorTest, ALockedLevelShowsItsLockAndKeepsTheSelection) {
  UILevelHolder* s = MakeSelector();
  s->GoRight();
  EXPECT_EQ(s->currentIndex, 2);
  EXPECT_TRUE(s->lockObject->activeSelf());
  EXPECT_FALSE(s->playButton->activeSelf());
  // Looking at a locked level moves currentIndex but leaves both the loader's choice and the
  // stored level alone.
  EXPECT_EQ(loader_->selectedLevelID, 2) << "Desert stays selected";
  EXPECT_EQ(store().GetString(SavedProgress::kLastLevel), "Desert");
  s->GoRight();
  EXPECT_EQ(s->currentIndex, 2) << "no wrap at the end";
  // Three presses from index 2 go to 1, then 0, and the third stays at 0.
  s->GoLeft();
  s->GoLeft();
  s->GoLeft();
  EXPECT_EQ(s->currentIndex, 0) << "no wrap at the start";
  EXPECT_EQ(loader_->selectedLevelID, 1);
  EXPECT_EQ(store().GetString(SavedProgress::kLastLevel), "Training");
}

TEST_F(LevelSelectorTest, TheNextLevelUnlocksAtTheStatedWinsAndProgressKeepsCounting) {
  struct Case {
    int wins;
    bool canyonOpen;
    float fill;
    const char* text;
  };
  // One win short, exactly enough, and past the target. With 12 wins the bar stops at full while
  // the text goes on counting.
  for (Case c : {Case{9, false, 0.9f, "9/10"}, Case{10, true, 1, "10/10"}, Case{12, true, 1, "12/10"}}) {
    store().SetInt("Sand Dunes progress", c.wins);  // wins are kept under the levelName
    UILevelHolder* s = MakeSelector();
    EXPECT_EQ(s->progressText->text, c.text);
    EXPECT_NEAR(s->progressBar->fillAmount(), c.fill, 1e-5);
    s->GoRight();
    EXPECT_EQ(s->lockObject->activeSelf(), !c.canyonOpen) << c.wins;
    EXPECT_EQ(loader_->selectedLevelID, c.canyonOpen ? 3 : 2) << c.wins;
    // Once Canyon is open, GoRight stores it as the last level. Without this reset the next
    // selector would open on Canyon, and its Desert checks would fail.
    store().SetString(SavedProgress::kLastLevel, "Desert");
  }
}

TEST_F(LevelSelectorTest, AnUnknownRememberedLevelShowsNothingUntilAnArrowIsPressed) {
  store().SetString(SavedProgress::kLastLevel, "Atlantis");
  LogCapture log;
  UILevelHolder* s = MakeSelector();
  EXPECT_TRUE(log.Contains("Atlantis"));
  // ID 0 means that nothing has been selected yet.
  EXPECT_EQ(loader_->selectedLevelID, 0);
  EXPECT_EQ(s->progressText->text, "");
  s->GoRight();
  // One press lands on index 1, so the selector counts from index 0 although it showed no level.
  EXPECT_EQ(s->currentIndex, 1);
  EXPECT_EQ(loader_->selectedLevelID, 2);
}

TEST_F(LevelSelectorTest, WithoutALoaderYetTheSelectorLooksAgainAMomentLater) {
  Destroy(loader_);
  // Destruction takes effect during a frame. The slot is then emptied by hand, so the selector
  // starts with no loader to find.
  engine_->Frame(0.02f);
  LevelLoader::instance = nullptr;
  UILevelHolder* s = MakeSelector();
  EXPECT_EQ(s->progressText->text, "");
  LevelLoader* late = CreateObject("Late Loader")->Add<LevelLoader>();
  // Six frames of 0.02 s, enough for the selector's repeated look to find the late loader.
  RunFor(0.12f);
  EXPECT_EQ(late->selectedLevelID, 2);
  EXPECT_EQ(s->progressText->text, "0/10");
}

TEST_F(LevelSelectorTest, TheArrowsStopAtTheEndsAndTheLockSaysWhatUnlocksTheLevel) {
  UILevelHolder* s = MakeSelector();
  // The arrows and the lock text are attached after creation, so they are checked only after a
  // step has refreshed them.
  s->leftArrow = Ref<SceneObject>(CreateObject("Left"));
  s->rightArrow = Ref<SceneObject>(CreateObject("Right"));
  s->lockText = Ref<Text>(MakeText("Lock Text"));
  store().SetInt("Sand Dunes progress", 3);
  struct Step {
    void (UILevelHolder::*go)();
    bool left, right;
    const char* lock;  // the lock's line (shown only on a locked level)
  };
  // The walk goes from index 1 to 2, back to 1, then to 0, so it meets both ends and the middle.
  const Step steps[] = {
      {&UILevelHolder::GoRight, true, false, "Win Sand Dunes 10 times to unlock (3/10)"},
      {&UILevelHolder::GoLeft, true, true, ""},
      {&UILevelHolder::GoLeft, false, true, ""},
  };
  for (const Step& step : steps) {
    (s->*step.go)();
    EXPECT_EQ(s->leftArrow->activeSelf(), step.left) << "level " << s->currentIndex;
    EXPECT_EQ(s->rightArrow->activeSelf(), step.right) << "level " << s->currentIndex;
    EXPECT_EQ(s->lockText->text, step.lock) << "level " << s->currentIndex;
  }
  // Wins past the target read as the target.
  store().SetInt("Sand Dunes progress", 12);
  const Ref<LevelInfo> canyon = Assets::Load<LevelInfo>("records/levels/Canyon.json");
  // Here 12 wins read as 10/10, whereas the selector's progress text shows 12/10. The two lines
  // follow different rules.
  EXPECT_EQ(UILevelHolder::UnlockLine(*canyon), "Win Sand Dunes 10 times to unlock (10/10)");
}
