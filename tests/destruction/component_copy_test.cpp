// Copying a component onto another object: the copy's settings, and the enabled flags that
// the whole target tree then takes from the source tree, set through the enabling steps.
#include "DestructionFixture.h"

using namespace engine;

namespace {

// Counts its enabling and disabling steps.
class CopyCounter : public Behaviour {
  ENGINE_TYPE(CopyCounter, Behaviour)
 public:
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};
// The component that is copied; it carries one setting.
class CopyCargo : public Behaviour {
  ENGINE_TYPE(CopyCargo, Behaviour)
 public:
  int weight = 0;
};

}  // namespace
ENGINE_REGISTER(CopyCounter) {}
ENGINE_REGISTER(CopyCargo) { r.Field("weight", &CopyCargo::weight); }

TEST_F(DestructionTest, ACopyGivesTheTargetTreeTheEnabledFlagsOfTheSourceTreeThroughItsSteps) {
  struct Case {
    const char* what;
    bool sourceOwnCounter;     // the source itself carries a disabled counter
    bool inactiveChildFirst;   // an inactive child with a disabled counter comes first
    bool activeChildCounter;   // an active child with an enabled counter
    bool expectEnabled;
  };
  for (Case c : {Case{"the source's own disabled counter", true, false, false, false},
                 Case{"inactive children are not looked at", false, true, true, true},
                 Case{"no counter in the source: the flag stays", false, false, false, true}}) {
    SceneObject* source = CreateObject("Source");
    auto* cargo = source->Add<CopyCargo>();
    cargo->weight = 7;
    if (c.sourceOwnCounter) source->Add<CopyCounter>()->SetEnabled(false);
    if (c.inactiveChildFirst) {
      SceneObject* hidden = CreateObject("Hidden", &source->transform());
      hidden->Add<CopyCounter>()->SetEnabled(false);
      hidden->SetActive(false);
    }
    if (c.activeChildCounter) CreateObject("Shown", &source->transform())->Add<CopyCounter>();

    SceneObject* target = CreateObject("Target");
    auto* counter = CreateObject("Part", &target->transform())->Add<CopyCounter>();
    ASSERT_EQ(counter->enables, 1);

    ASSERT_TRUE(Fracta::CopyComponent(*cargo, *target, *source));
    EXPECT_EQ(target->Get<CopyCargo>()->weight, 7) << c.what;
    EXPECT_EQ(counter->enabled(), c.expectEnabled) << c.what;
    EXPECT_EQ(counter->disables, c.expectEnabled ? 0 : 1) << c.what << ": disabled through its step";
    EXPECT_FALSE(Fracta::CopyComponent(source->transform(), *target, *source)) << "a transform is not copied";
    Destroy(source);
    Destroy(target);
    Frame();
  }
}
