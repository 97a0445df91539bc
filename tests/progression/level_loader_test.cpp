// Scene changes behind the transition: trigger first, the load half a second later.
#include "ProgressionFixture.h"
#include "progression/LevelLoader.h"

using namespace engine;

namespace {
class LevelLoaderTest : public ProgressionTest {
 protected:
  // The controller supplies the "Load" trigger that LoadLevel sets. Tests that need a loader
  // without a transition add the component themselves.
  LevelLoader* MakeLoader(const std::string& name) {
    SceneObject* o = CreateObject(name);
    auto* animator = o->Add<Animator>();
    animator->controller = Assets::Load<AnimationStateMachine>("anim/Transition.json");
    auto* loader = o->Add<LevelLoader>();
    loader->anim = Ref<Animator>(animator);
    return loader;
  }
};
}  // namespace

TEST_F(LevelLoaderTest, LoadLevelTriggersTheTransitionAndLoadsHalfASecondLater) {
  LevelLoader* loader = MakeLoader("Loader");
  engine_->Frame(0.02f);
  loader->LoadLevel(2);
  EXPECT_TRUE(loader->anim->GetTrigger("Load"));
  // 0.48 s is 24 frames, just short of the half second; the 3 frames after it bring the total to
  // 0.54 s. The two checks therefore sit on either side of the delay.
  RunFor(0.48f);
  EXPECT_EQ(engine_->scene().buildIndex(), -1) << "loaded before 0.5 s";
  RunFor(0.06f);
  EXPECT_EQ(engine_->scene().buildIndex(), 2);
  EXPECT_NE(engine_->scene().Find("Level Marker"), nullptr);
}

TEST_F(LevelLoaderTest, PlaySelectedLevelLoadsTheSelectedIndexOrSceneZero) {
  struct Case {
    int selected;  // -1: left at its initial value
    int expected;
  };
  for (Case c : {Case{-1, 0}, Case{1, 1}}) {
    // A new scene for each case, so the build index checked below comes from this case's load and
    // not from the one before.
    engine_->SetScene(std::make_unique<Scene>());
    LevelLoader* loader = MakeLoader("Loader");
    if (c.selected >= 0) loader->selectedLevelID = c.selected;
    loader->PlaySelectedLevel();
    RunFor(0.6f);
    EXPECT_EQ(engine_->scene().buildIndex(), c.expected);
  }
}

TEST_F(LevelLoaderTest, TheLatestLoaderOwnsTheSlotAndALoaderWithoutAnimationStillLoads) {
  LevelLoader* first = MakeLoader("First");
  // This one has no Animator. Adding it takes the slot from the first loader, unlike the tank
  // catalogue, where the first manager keeps it.
  auto* second = CreateObject("Second")->Add<LevelLoader>();
  EXPECT_NE(LevelLoader::instance.get(), first);
  EXPECT_EQ(LevelLoader::instance.get(), second);
  second->LoadLevel(1);
  RunFor(0.6f);
  EXPECT_EQ(engine_->scene().buildIndex(), 1);
}
