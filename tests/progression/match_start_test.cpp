// The menu's play buttons: who plays the next battle, and the showcase entry that exists only
// when the build has a showcase scene.
#include "MenuFixture.h"
#include "engine/core/SceneCatalog.h"
#include "engine/data/SceneLoader.h"
#include "progression/MatchMode.h"
#include "progression/MatchStart.h"

using namespace engine;

namespace {
// A build list of the given scene names; loading fills nothing.
class NamedScenes : public SceneCatalog {
 public:
  explicit NamedScenes(std::vector<std::string> names) : names_(std::move(names)) {}
  int IndexOf(const std::string& name) const override {
    // The position in the list is the build index, and names must match exactly. With the same
    // name twice, the earlier one wins.
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::string NameOf(int index) const override {
    // A negative index or one past the end gives an empty name instead of reading outside the
    // list.
    return index >= 0 && index < static_cast<int>(names_.size()) ? names_[index] : std::string();
  }
  // Reports success but adds no objects, so these tests can tell which scene was loaded only by
  // its build index.
  bool LoadInto(Scene&, int) const override { return true; }

 private:
  std::vector<std::string> names_;
};

class MatchStartTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    loader_ = CreateObject("Loader")->Add<LevelLoader>();
    loader_->selectedLevelID = 2;
  }
  void TearDown() override {
    // The match mode and the installed scene list are global and outlive the test's objects. Both
    // are put back so that later tests in the same run do not inherit them.
    MatchModes::Set(MatchMode::VersusComputer);
    BuildList::Install();  // the game's own scene list again
    MenuTest::TearDown();
  }
  MatchStart* MakeButtons(std::vector<std::string> scenes) {
    // The list must be installed before the buttons are activated, because that is when the
    // showcase button is shown or hidden.
    SceneCatalog::Install(std::make_shared<NamedScenes>(std::move(scenes)));
    SceneObject* o = CreateObject("Buttons");
    o->SetActive(false);
    auto* m = o->Add<MatchStart>();
    m->showcaseButton = Ref<SceneObject>(CreateObject("Showcase Button"));
    o->SetActive(true);
    return m;
  }
  LevelLoader* loader_ = nullptr;
};
}  // namespace

TEST_F(MatchStartTest, EachPlayButtonSetsWhoPlaysThenPlaysTheSelectedLevel) {
  MatchStart* buttons = MakeButtons({"Menu", "Reward", "Desert"});
  buttons->PlayTwoPlayers();
  EXPECT_EQ(MatchModes::Current(), MatchMode::TwoPlayers);
  // Longer than the loader's half-second wait. selectedLevelID 2 is "Desert" in the list given
  // above.
  RunFor(0.6f);
  EXPECT_EQ(engine_->scene().buildIndex(), 2);

  // The old loader and buttons go with the scene they lived in, so the second press needs new
  // ones. Only the mode is checked this time, and it is set before the load happens.
  engine_->SetScene(std::make_unique<Scene>());
  loader_ = CreateObject("Loader")->Add<LevelLoader>();
  loader_->selectedLevelID = 2;
  buttons = MakeButtons({"Menu", "Reward", "Desert"});
  buttons->PlayVersusComputer();
  EXPECT_EQ(MatchModes::Current(), MatchMode::VersusComputer);
}

TEST_F(MatchStartTest, TheShowcaseButtonShowsOnlyWhenTheBuildHasTheShowcase) {
  MatchStart* without = MakeButtons({"Menu", "Reward", "Desert"});
  EXPECT_FALSE(without->showcaseButton->activeSelf());
  LogCapture log;
  without->OpenShowcase();
  EXPECT_TRUE(log.Contains("no scene named \"Showcase\""));

  // Installs a list with the showcase at index 3, the build index that the load below has to
  // reach.
  MatchStart* with = MakeButtons({"Menu", "Reward", "Desert", "Showcase"});
  EXPECT_TRUE(with->showcaseButton->activeSelf());
  with->OpenShowcase();
  RunFor(0.6f);
  EXPECT_EQ(engine_->scene().buildIndex(), 3);
}
