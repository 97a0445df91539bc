/*
 * Steps an Animator through frames of 0.02 s and checks its states, poses and events at known clip
 * times. The fixture builds a tank with two children and a controller parsed from JSON; a test
 * sets parameters, runs frames, then reads state names, transforms and what the probe recorded. A
 * parameter set between frames is acted on in the next frame, while Play acts at once. A state
 * entered through a transition shows clip time 0 in that frame, so the frames after it give the
 * time played.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Receives animation events and carries a reflected field that clips may drive.
class AnimProbe : public Behaviour {
  ENGINE_TYPE(AnimProbe, Behaviour)
 public:
  // Driven by the curve "AnimProbe.level" in the fade test; the two members below record event
  // calls.
  float level = 0;
  int fired = 0;
  std::vector<int> steps;
  void OnFired() { ++fired; }
  void Step(int n) { steps.push_back(n); }
};
// The strings are the names that clips use, in "AnimProbe.level" and in the events' "function"
// entries. Renaming one here means renaming it in the JSON too.
ENGINE_REGISTER(AnimProbe) {
  r.Field("level", &AnimProbe::level);
  r.Method("OnFired", &AnimProbe::OnFired);
  r.Method("Step", &AnimProbe::Step);
}

// A tank-like controller: idle and moving driven by "Speed", a shot on the trigger
// "Shoot" from any state that returns when its clip ends, and a second layer that shows
// one of three tanks by "Tank Index".
constexpr const char* kTankController = R"({
  "parameters": [
    {"name": "Speed", "type": "Float"},
    {"name": "Shoot", "type": "Trigger"},
    {"name": "Tank Index", "type": "Int"},
    {"name": "Rate", "type": "Float", "default": 1}
  ],
  "clips": {
    "Idle": {"loop": true, "length": 1, "curves": [{"property": "Transform.localPosition.x", "keys": [[0, 0]]}]},
    "Move": {"loop": true, "length": 1, "curves": [{"property": "Transform.localPosition.x", "keys": [[0, 10]]}]},
    "Fire": {"length": 0.5,
             "curves": [{"path": "Barrel", "property": "Transform.localPosition.y", "keys": [[0, 0], [0.25, -1], [0.5, 0]]}],
             "events": [{"time": 0, "function": "OnFired"}]},
    "Pick": {"curves": [{"path": "Badge", "property": "Transform.localScale.x", "keys": [[0, 2]]}]},
    "Ticker": {"loop": true, "length": 0.5, "events": [{"time": 0.25, "function": "Step", "argument": 7}]}
  },
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Move", "clip": "Move"}, {"name": "Fire", "clip": "Fire"}],
     "transitions": [
       {"from": "Idle", "to": "Move", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}], "duration": 0.2},
       {"from": "Move", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}], "duration": 0.2},
       {"from": "AnyState", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "If"}]},
       {"from": "Fire", "to": "Idle", "hasExitTime": true, "exitTime": 1}
     ]},
    {"name": "Tanks", "defaultState": "Tank0",
     "states": [{"name": "Tank0"}, {"name": "Tank1", "clip": "Pick"}, {"name": "Tank2"},
                {"name": "Ticking", "clip": "Ticker", "speedParameter": "Rate"}],
     "transitions": [
       {"from": "AnyState", "to": "Tank0", "conditions": [{"parameter": "Tank Index", "mode": "Equals", "threshold": 0}]},
       {"from": "AnyState", "to": "Tank1", "conditions": [{"parameter": "Tank Index", "mode": "Equals", "threshold": 1}]},
       {"from": "AnyState", "to": "Tank2", "conditions": [{"parameter": "Tank Index", "mode": "Equals", "threshold": 2}]},
       {"from": "AnyState", "to": "Ticking", "conditions": [{"parameter": "Tank Index", "mode": "Greater", "threshold": 8}]}
     ]}
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  // The children's names must match the "path" entries of the clips, "Barrel" and "Badge", because
  // that is how curves find their targets.
  void SetUp() override {
    TypeRegistry::Global().Register<AnimProbe>();  // the clips name its fields
    EngineOptions o;
    o.frameTime = 0.02f;
    engine_ = std::make_unique<Engine>(o);
    tank_ = CreateObject("Tank");
    barrel_ = CreateObject("Barrel", &tank_->transform());
    badge_ = CreateObject("Badge", &tank_->transform());
    probe_ = tank_->Add<AnimProbe>();
    animator_ = tank_->Add<Animator>();
    animator_->controller = Controller(kTankController);
  }
  void TearDown() override { engine_.reset(); }

  static Ref<AnimationStateMachine> Controller(const char* json) {
    return Ref<AnimationStateMachine>(AnimationStateMachine::FromJson(Json::parse(json), "test.json"));
  }
  // Time is easiest to read as frames times 0.02: 5 frames are 0.1 s and 50 are one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(0.02f);
  }
  // Idle holds this at 0 and Move at 10, so during a cross-fade it is ten times Move's weight.
  float X() const { return tank_->transform().localPosition().x; }

  std::unique_ptr<Engine> engine_;
  SceneObject* tank_ = nullptr;
  SceneObject* barrel_ = nullptr;
  SceneObject* badge_ = nullptr;
  AnimProbe* probe_ = nullptr;
  Animator* animator_ = nullptr;
};

TEST_F(AnimatorTest, FloatConditionsCrossFadeBetweenStates) {
  Frames(1);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Idle");
  animator_->SetFloat("Speed", 1);
  Frames(1);  // the transition starts: nothing of Move shows yet
  EXPECT_TRUE(animator_->IsInTransition());
  EXPECT_EQ(animator_->GetNextStateName(), "Move");
  EXPECT_NEAR(X(), 0, 1e-4f);
  Frames(5);  // 0.1 of 0.2 s: half-way between the two poses
  EXPECT_NEAR(X(), 5, 1e-3f);
  // Eleven frames after the start the fade has had 0.22 s, past its 0.2 s.
  Frames(6);
  EXPECT_FALSE(animator_->IsInTransition());
  EXPECT_EQ(animator_->GetCurrentStateName(), "Move");
  EXPECT_NEAR(X(), 10, 1e-4f);

  // A pose held still is not rewritten: code may move the object meanwhile.
  tank_->transform().SetLocalPosition({3, 0, 0});
  // Three frames in Move leave the 3 alone, although the clip's curve says 10.
  Frames(3);
  EXPECT_EQ(X(), 3);

  animator_->SetFloat("Speed", 0);
  // One frame starts the fade back and eleven more finish it. Idle's pose is then written again,
  // which takes x from 3 to 0.
  Frames(12);
  EXPECT_TRUE(animator_->IsInState("Idle"));
  EXPECT_NEAR(X(), 0, 1e-4f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition) {
  Frames(1);
  animator_->SetTrigger("Shoot");
  animator_->SetTrigger("Shoot");  // a trigger is a flag, not a count
  EXPECT_TRUE(animator_->GetTrigger("Shoot"));
  Frames(1);
  // The transition to Fire has no duration, so one frame is enough to make Fire the current state,
  // and taking it clears the trigger.
  EXPECT_EQ(animator_->GetCurrentStateName(), "Fire");
  EXPECT_FALSE(animator_->GetTrigger("Shoot"));
  // 1.2 s leave room for the 0.5 s clip, the return to Idle at exit time 1, and a second shot if
  // setting the trigger twice had counted twice.
  Frames(60);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Idle");
  // The event sits at time 0, so this also shows that entering a state neither skips nor repeats
  // an event on its first instant.
  EXPECT_EQ(probe_->fired, 1);

  // Reset before the animator saw it: no shot.
  animator_->SetTrigger("Shoot");
  animator_->ResetTrigger("Shoot");
  Frames(5);
  EXPECT_EQ(probe_->fired, 1);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ClipIsSampledAtKeysAndBetweenOnChildren) {
  Frames(1);
  animator_->SetTrigger("Shoot");
  Frames(1);  // entered Fire at clip time 0
  auto y = [&] { return barrel_->transform().localPosition().y; };
  EXPECT_NEAR(y(), 0, 1e-4f);
  EXPECT_NEAR(animator_->GetNormalizedTime(), 0, 1e-4f);
  Frames(5);  // 0.1 s
  // Between keys the curve is linear: 0.1 s of the 0.25 s down to -1 is 0.4 of the way. Normalised
  // time is measured against the clip's length, 0.1 / 0.5 = 0.2.
  EXPECT_NEAR(y(), -0.4f, 1e-3f);
  EXPECT_NEAR(animator_->GetNormalizedTime(), 0.2f, 1e-3f);
  Frames(8);  // 0.26 s: just past the key at 0.25
  // 0.01 s into the 0.25 s way back is 0.04 of it, hence -1 + 0.04.
  EXPECT_NEAR(y(), -0.96f, 1e-3f);
  Frames(7);  // 0.4 s
  // 0.15 s into the way back is 0.6 of it, which gives -0.4 again, now rising.
  EXPECT_NEAR(y(), -0.4f, 1e-3f);
}

TEST_F(AnimatorTest, IntegerEqualsPicksAStateOnAnotherLayer) {
  Frames(1);
  EXPECT_EQ(animator_->layerCount(), 2);
  // "Tank Index" has no default in the JSON and reads 0, which agrees with the layer's default
  // state.
  EXPECT_EQ(animator_->GetCurrentStateName(1), "Tank0");
  animator_->SetInteger("Tank Index", 1);
  Frames(1);
  EXPECT_EQ(animator_->GetCurrentStateName(1), "Tank1");
  // Pick has a single key at time 0, so its value applies in the frame the state is entered.
  EXPECT_EQ(badge_->transform().localScale().x, 2);
  EXPECT_EQ(animator_->GetCurrentStateName(0), "Idle");  // layers run independently
  animator_->SetInteger("Tank Index", 2);
  Frames(3);
  EXPECT_EQ(animator_->GetCurrentStateName(1), "Tank2");
  EXPECT_EQ(animator_->GetInteger("Tank Index"), 2);
}

TEST_F(AnimatorTest, LoopingEventCallsItsMethodOncePerPassAtTheSpeedParameter) {
  Frames(1);
  // 9 is above the threshold of 8 and equals none of the three tank numbers, so only the
  // transition to Ticking applies.
  animator_->SetInteger("Tank Index", 9);
  Frames(1);
  ASSERT_EQ(animator_->GetCurrentStateName(1), "Ticking");
  Frames(50);  // 1 s of 0.5 s passes, event a quarter of a second into each
  EXPECT_EQ(probe_->steps, (std::vector<int>{7, 7}));
  animator_->SetFloat("Rate", 2);  // twice as fast: four passes a second
  Frames(50);
  // At rate 2 the second covers two seconds of clip time, four passes with one event each, on top
  // of the first two.
  EXPECT_EQ(probe_->steps.size(), 6u);
  // Normalised time keeps counting whole passes instead of wrapping: 2 at rate 1 plus 4 at rate 2.
  EXPECT_NEAR(animator_->GetNormalizedTime(1), 6.0f, 0.05f);
}

TEST_F(AnimatorTest, UnknownParametersWarnOnceAndReadAsZero) {
  LogCapture log;
  animator_->SetFloat("Nope", 1);
  animator_->SetFloat("Nope", 2);
  EXPECT_EQ(animator_->GetFloat("Nope"), 0);
  animator_->SetBool("Speed", true);  // declared, but a Float
  animator_->SetTrigger("Speed");
  // Five calls give two warnings: one for the three uses of "Nope", reading included, and one for
  // the two uses of "Speed" as the wrong type.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("\"Nope\""));
  EXPECT_TRUE(log.Contains("is a Float"));
  // The mistyped calls left the value at 0, so the condition for Move is not met and the layer
  // stays in Idle.
  EXPECT_EQ(animator_->GetFloat("Speed"), 0);
  Frames(2);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Idle");

  // No controller: every call is safe.
  auto* bare = CreateObject("Bare")->Add<Animator>();
  bare->SetBool("Show", true);
  bare->SetTrigger("Load");
  Frames(2);
  EXPECT_EQ(bare->GetCurrentStateName(), "");
  EXPECT_FALSE(bare->GetBool("Show"));
}

TEST_F(AnimatorTest, DrivesSpriteColourActiveFlagAndReflectedFields) {
  auto* sprite = tank_->Add<SpriteRenderer>();
  SceneObject* light = CreateObject("Light", &tank_->transform());
  auto* icon = CreateObject("Icon", &tank_->transform())->Add<Image>();
  // The fixture's animator is switched off so that the fader alone drives the tank and its
  // children.
  animator_->SetEnabled(false);
  // This controller names no default state and no parameters; the layer starts in the one state it
  // has.
  auto* fader = tank_->Add<Animator>();
  fader->controller = Controller(R"({
    "clips": {"Fade": {"curves": [
      {"property": "SpriteRenderer.color.a", "keys": [[0, 1], [1, 0]]},
      {"property": "AnimProbe.level", "interpolation": "Smooth", "keys": [[0, 0], [1, 4]]},
      {"path": "Icon", "property": "Image.color.g", "keys": [[0, 1], [1, 0.5]]},
      {"path": "Light", "property": "SceneObject.active", "interpolation": "Step", "keys": [[0, 1], [0.5, 0]]}]}},
    "layers": [{"states": [{"name": "Fade", "clip": "Fade"}]}]})");
  Frames(1);  // starts at clip time 0 and plays this frame's 0.02 s
  EXPECT_EQ(fader->GetCurrentStateName(), "Fade");
  EXPECT_TRUE(light->activeSelf());
  Frames(25);  // 0.52 s
  // "Smooth" follows t * t * (3 - 2t), which is about 0.53 at 0.52, so level is near 2.12 where a
  // linear curve would give 2.08.
  const float t = 0.52f, smooth = t * t * (3 - 2 * t);
  EXPECT_NEAR(sprite->color.a, 1 - t, 1e-3f);
  EXPECT_NEAR(probe_->level, 4 * smooth, 1e-3f);
  EXPECT_NEAR(icon->color.g, 1 - 0.5f * t, 1e-3f);  // a UI picture's colour, through its reflected field
  // Only the green channel has a curve; the others keep their values.
  EXPECT_EQ(icon->color.r, 1);
  // A "Step" curve holds each key until the next: active stays 1 up to 0.5 s, then drops to 0.
  EXPECT_FALSE(light->activeSelf());
  // 56 frames are 1.12 s, past the last key at 1 s. The clip does not loop, so each curve holds
  // its final value.
  Frames(30);
  EXPECT_NEAR(sprite->color.a, 0.0f, 1e-6f);
  EXPECT_NEAR(probe_->level, 4.0f, 1e-6f);
}

TEST_F(AnimatorTest, ControllerLoadsFromAnAssetFileAndBrokenFilesAreSafe) {
  LogCapture log;
  Ref<AnimationStateMachine> c =
      Assets::Load<AnimationStateMachine>(std::string(CRATERED_SOURCE_DIR) + "/tests/engine/data/anim/Blink.json");
  ASSERT_TRUE(c.get());
  ASSERT_EQ(c->layers.size(), 1u);
  // defaultState is an index into the layer's states, not a name.
  EXPECT_EQ(c->layers[0].states[c->layers[0].defaultState].name, "On");
  // A transition naming an unknown parameter is left out, and reported.
  EXPECT_TRUE(log.Contains("no parameter \"Missing\""));
  EXPECT_EQ(c->layers[0].states[0].transitions.size(), 1u);

  auto* blinker = CreateObject("Blinker")->Add<Animator>();
  blinker->controller = c;
  Frames(1);
  // The transition on "Open" still works, although another one in the file was left out.
  blinker->SetBool("Open", true);
  Frames(1);
  EXPECT_EQ(blinker->GetCurrentStateName(), "Off");

  Ref<AnimationStateMachine> broken =
      Assets::Load<AnimationStateMachine>(std::string(CRATERED_SOURCE_DIR) + "/tests/engine/data/anim/Broken.json");
  EXPECT_TRUE(log.Contains("Broken.json"));
  auto* other = CreateObject("Other")->Add<Animator>();
  other->controller = broken;
  // An animator given the result of a broken file acts like one without a controller: parameters
  // can be set, and its state name stays empty.
  other->SetBool("Open", true);
  Frames(2);
  EXPECT_EQ(other->GetCurrentStateName(), "");
}

TEST_F(AnimatorTest, PlayJumpsAndSpawnedCopiesAnimateTheirOwnParts) {
  Frames(1);
  // The last argument is normalised time: 0.5 of a 0.5 s clip is 0.25 s, the key where the barrel
  // is at -1. The pose is checked with no frame in between, so Play applies it itself.
  animator_->Play("Fire", 0, 0.5f);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Fire");
  EXPECT_NEAR(barrel_->transform().localPosition().y, -1, 1e-4f);

  // The copy has its own animator and its own Barrel, and the trigger set on it below must not
  // reach the original.
  SceneObject* copy = Spawn(*tank_, {5, 0, 0}, Quat::Identity());
  auto* copyAnimator = copy->Get<Animator>();
  Frames(1);
  copyAnimator->SetTrigger("Shoot");
  // The first of these frames enters Fire at time 0 and the other five play 0.1 s, which gives
  // -0.4 as in the sampling test.
  Frames(6);
  EXPECT_NEAR(copy->transform().Find("Barrel")->localPosition().y, -0.4f, 1e-3f);
  // Seven frames take the original from 0.25 s to 0.39 s, still short of the 0.5 s at which it
  // would return to Idle.
  EXPECT_EQ(animator_->GetCurrentStateName(), "Fire");  // the original is where it was
}

}  // namespace
