/*
 * Drives the engine core with hand-chosen frame times and checks what ran and in which order. A
 * test component writes "label.step" into one shared log, and the tests build objects, call Frame
 * and compare the slice of that log belonging to one label. Delays, destruction, sequences and
 * copies are checked the same way, by counting simulated seconds instead of waiting. The event and
 * transform tests at file level use neither the log nor an engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {
// Shared by all recorders, so it keeps the order of steps across objects. It outlives a single
// test, which is why SetUp clears it.
std::vector<std::string> g_log;

// Each step is logged under the label held at that moment, so the prefix also shows whether a
// label was set before or after the step ran.
class Recorder : public Behaviour {
  ENGINE_TYPE(Recorder, Behaviour)
 public:
  std::string label = "r";
  Ref<SceneObject> other;
  Ref<Recorder> peer;
  int hits = 0;
  void OnCreate() override { g_log.push_back(label + ".create"); }
  void OnEnable() override { g_log.push_back(label + ".enable"); }
  void OnStart() override { g_log.push_back(label + ".start"); }
  void OnFixedStep() override { g_log.push_back(label + ".fixed"); }
  void OnFrame() override { g_log.push_back(label + ".frame"); }
  void OnDisable() override { g_log.push_back(label + ".disable"); }
  void OnDestroyed() override { g_log.push_back(label + ".destroyed"); }
  void Hit() { ++hits; }
  void Say() { g_log.push_back(label + ".say"); }
};
// The names given here are what CallLater and CancelCall use. The copy test relies on hits being
// left out: an unregistered field keeps its default in a copy.
ENGINE_REGISTER(Recorder) {
  r.Field("label", &Recorder::label);
  r.Field("other", &Recorder::other);
  r.Field("peer", &Recorder::peer);
  r.Method("Hit", &Recorder::Hit);
  r.Method("Say", &Recorder::Say);
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    EngineOptions o;
    // Matches the fixed step, so a plain Frame() yields exactly one fixed step, as the destruction
    // test expects.
    o.frameTime = 0.02f;
    engine_ = std::make_unique<Engine>(o);
  }
  void TearDown() override { engine_.reset(); }
  // Create and enable are logged inside Add, before the label is assigned, so Steps(label) lacks
  // both for recorders made here.
  Recorder* Make(const std::string& label, Transform* parent = nullptr) {
    SceneObject* o = CreateObject(label, parent);
    auto* r = o->Add<Recorder>();
    r->label = label;
    return r;
  }
  std::vector<std::string> Steps(const std::string& label) {
    std::vector<std::string> out;
    // rfind at position 0 only tests the start of the entry. The dot belongs to the prefix, so "c"
    // does not match "copy.create"; "a.start" comes out as "start".
    for (auto& s : g_log)
      if (s.rfind(label + ".", 0) == 0) out.push_back(s.substr(label.size() + 1));
    return out;
  }
  std::unique_ptr<Engine> engine_;
};
}  // namespace

TEST_F(CoreTest, StepsRunInLifecycleOrder) {
  auto* r = Make("a");  // the label is set after Add returned: creation ran as "r"
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.create", "r.enable"}));
  EXPECT_EQ(r->label, "a");
  g_log.clear();
  engine_->Frame(0.02f);
  // Start before the first fixed and frame steps; one fixed step per 0.02 s.
  EXPECT_EQ(Steps("a"), (std::vector<std::string>{"start", "fixed", "frame"}));
  g_log.clear();
  engine_->Frame(0.05f);  // 0.05 s: two more fixed steps (0.01 s carried)
  // No second "start": it runs once, before the component's first steps.
  EXPECT_EQ(Steps("a"), (std::vector<std::string>{"fixed", "fixed", "frame"}));
}

TEST_F(CoreTest, InactiveObjectsWaitForActivation) {
  SceneObject* o = CreateObject("host");
  o->SetActive(false);
  // On an inactive object even create is held back. The label stays at its default, hence
  // Steps("r") below.
  auto* r = o->Add<Recorder>();
  EXPECT_TRUE(g_log.empty());
  engine_->Frame();
  EXPECT_TRUE(g_log.empty());
  o->SetActive(true);
  // Activation runs both steps at once, without a frame in between.
  EXPECT_EQ(Steps("r"), (std::vector<std::string>{"create", "enable"}));
  // Disabled before any frame has run with it active, so start is still owed when it is enabled
  // again.
  r->SetEnabled(false);
  EXPECT_EQ(Steps("r").back(), "disable");
  engine_->Frame();
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.start"), 0);  // disabled: no start yet
  r->SetEnabled(true);
  engine_->Frame();
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.start"), 1);
}

TEST_F(CoreTest, DestructionTakesEffectAtFrameEndWithChildren) {
  auto* parent = Make("p");
  auto* child = Make("c", &parent->transform());
  Ref<Recorder> childRef(child);
  engine_->Frame();
  g_log.clear();

  // Still alive, and stepped, for the rest of the frame.
  Destroy(&parent->object());
  EXPECT_TRUE(static_cast<bool>(childRef));
  engine_->Frame();
  // The reference tests false once its target is destroyed, yet -> still reaches the object, which
  // the label check below uses.
  EXPECT_FALSE(static_cast<bool>(childRef));
  EXPECT_EQ(Steps("c"), (std::vector<std::string>{"fixed", "frame", "disable", "destroyed"}));
  EXPECT_EQ(childRef->label, "c");  // plain data stays readable
  EXPECT_EQ(engine_->scene().Find("p"), nullptr);
}

TEST_F(CoreTest, DelayedDestruction) {
  auto* r = Make("d");
  Ref<Recorder> ref(r);
  Destroy(&r->object(), 0.1f);
  // Four frames make 0.08 s, short of 0.1 s; two more make 0.12 s. The exact 0.10 s mark is not
  // checked, as summed floats may land on either side of it.
  for (int i = 0; i < 4; ++i) engine_->Frame(0.02f);
  EXPECT_TRUE(static_cast<bool>(ref));
  for (int i = 0; i < 2; ++i) engine_->Frame(0.02f);
  EXPECT_FALSE(static_cast<bool>(ref));
}

TEST_F(CoreTest, SpawnRemapsInsideReferencesAndKeepsOutside) {
  SceneObject* outside = CreateObject("outside");
  // A template tree outside the scene: root with a child; the root's recorder points
  // at the child (inside) and at `outside`.
  auto root = SceneObject::New("tank");
  auto child = SceneObject::New("gun");
  child->transform().SetParent(&root->transform(), false);
  auto* rr = root->Add<Recorder>();
  auto* cr = child->Add<Recorder>();
  rr->label = "root";
  cr->label = "gun";
  rr->peer = Ref<Recorder>(cr);
  rr->other = Ref<SceneObject>(outside);
  EXPECT_TRUE(g_log.empty());  // templates run no steps

  SceneObject* copy = Spawn(*root, {3, 4, 0}, Quat::FromZDegrees(90));
  auto* copyRoot = copy->Get<Recorder>();
  auto* copyGun = copy->transform().GetChild(0)->object().Get<Recorder>();
  // The inside reference must lead to the copied gun, not to the template's.
  EXPECT_EQ(copyRoot->peer.get(), copyGun);
  EXPECT_EQ(copyRoot->other.get(), outside);
  EXPECT_EQ(copy->transform().position(), (Vec3{3, 4, 0}));
  EXPECT_NEAR(copy->transform().rotation().ZDegrees(), 90.0f, 1e-4f);
  // Logged as "root", not "r": the fields are copied before create runs.
  EXPECT_EQ(Steps("root"), (std::vector<std::string>{"create", "enable"}));
  EXPECT_EQ(Steps("gun"), (std::vector<std::string>{"create", "enable"}));
  EXPECT_EQ(rr->peer.get(), cr);  // the template is untouched
  // The template never joined the scene, so the test releases it itself, child included through
  // the root.
  Scene::ReleaseDetachedTree(*root);
}

TEST_F(CoreTest, DelayedCallsAndCancelByName) {
  auto* r = Make("k");
  r->CallLater("Hit", 0.1f);
  r->CallLater("Hit", 0.1f);  // each call schedules its own
  r->CallLater("Say", 0.05f);
  // Cancelling by name leaves the two pending "Hit" calls alone. "Say" would have been due by the
  // third frame, at 0.06 s.
  r->CancelCall("Say");
  EXPECT_TRUE(r->IsCallPending("Hit"));
  for (int i = 0; i < 4; ++i) engine_->Frame(0.02f);
  EXPECT_EQ(r->hits, 0);
  for (int i = 0; i < 2; ++i) engine_->Frame(0.02f);
  EXPECT_EQ(r->hits, 2);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "k.say"), 0);
  EXPECT_FALSE(r->IsCallPending("Hit"));
}

TEST_F(CoreTest, SequencesWaitActAndEndWithTheirComponent) {
  auto* r = Make("s");
  int steps = 0;
  r->StartSequence(Sequence().Do([&] { ++steps; }).Wait(0.1f).Do([&] { ++steps; }).Wait(1.0f).Do([&] { ++steps; }));
  EXPECT_EQ(steps, 1);  // runs up to the first wait at once
  for (int i = 0; i < 6; ++i) engine_->Frame(0.02f);
  EXPECT_EQ(steps, 2);
  Destroy(&r->object());
  engine_->Frame(0.02f);
  // 60 × 0.02 s = 1.2 s, longer than the remaining 1.0 s wait, so a surviving sequence would have
  // raised steps to 3.
  for (int i = 0; i < 60; ++i) engine_->Frame(0.02f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Scheduler::Current().RunningSequences(), 0u);
}

TEST_F(CoreTest, TimeScaleScalesGameTimeOnly) {
  Time::SetSpeed(0.5f);
  engine_->Frame(0.1f);
  // 0.1 s × 0.5 = 0.05 s. The totals also need both clocks to start at zero with a new Engine.
  EXPECT_NEAR(Time::gameSeconds(), 0.05f, 1e-6f);
  EXPECT_NEAR(Time::realSeconds(), 0.1f, 1e-6f);
}

TEST(EventTest, InvocationUsesTheListAsItWasWhenItBegan) {
  Event<> e;
  std::vector<int> calls;
  // Declared ahead of the first handler, which captures it by reference; the id is filled in only
  // when the second handler is added.
  HandlerId second = 0;
  e.Add([&] {
    calls.push_back(1);
    e.Remove(second);                           // removed during the invocation: still called now
    e.Add([&] { calls.push_back(3); });         // added during the invocation: not called now
  });
  second = e.Add([&] { calls.push_back(2); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  // The first handler runs again and adds another 3, which again has to wait for the next
  // invocation.
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(TransformTest, WorldAndLocalSpaces) {
  auto parent = SceneObject::New("p");
  auto child = SceneObject::New("c");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(Quat::FromZDegrees(90));
  parent->transform().SetLocalScale({2, 2, 1});
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotate, then move: (1,0,0) becomes (2,0,0), then (0,2,0), then (10,2,0).
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(child->transform().right().y, 1, 1e-5);
  Vec3 back = parent->transform().PointToLocal(p);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
  // Reparenting keeps the world pose.
  child->transform().SetParent(nullptr, true);
  EXPECT_NEAR(child->transform().position().y, 2, 1e-5);
  EXPECT_NEAR(child->transform().worldScale().x, 2, 1e-5);
  Quat turn = Quat::FromToRotation({1, 0, 0}, {0, -1, 0});
  EXPECT_NEAR(turn.ZDegrees(), -90, 1e-3);
  // At the halfway point normalised interpolation gives the exact half angle by symmetry.
  EXPECT_NEAR(Quat::Nlerp(Quat::Identity(), Quat::FromZDegrees(90), 0.5f).ZDegrees(), 45, 1e-3);
  Scene::ReleaseDetachedTree(*parent);
  // The child was unparented above, so releasing the parent no longer covers it.
  Scene::ReleaseDetachedTree(*child);
}

TEST_F(CoreTest, ACopyByKindTakesGameSettingsAndFollowsTheEnabledFlagThroughItsSteps) {
  Recorder* source = Make("src");
  source->SetEnabled(false);
  source->hits = 3;  // not a registered field: stays the default
  // Set before copying, so the copy logs its own steps under "copy".
  source->label = "copy";
  SceneObject* target = CreateObject("Target");
  auto* copy = dynamic_cast<Recorder*>(target->AddComponentCopy(*source));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->label, "copy");
  EXPECT_EQ(copy->hits, 0);
  EXPECT_FALSE(copy->enabled());
  EXPECT_FALSE(copy->IsLive()) << "switched off through its steps, not by writing the flag";
  EXPECT_EQ(Steps("copy"), (std::vector<std::string>{"create", "enable", "disable"}));
  // A Transform is refused with null instead of being added a second time.
  EXPECT_EQ(target->AddComponentCopy(source->transform()), nullptr);
}

TEST_F(CoreTest, AComponentTheEngineSuppliesIsCopiedWithItsKindsDefaults) {
  SceneObject* a = CreateObject("A");
  auto* camera = a->Add<Camera>();
  camera->halfHeight = 2;
  camera->SetEnabled(false);
  auto* copy = dynamic_cast<Camera*>(CreateObject("B")->AddComponentCopy(*camera));
  ASSERT_NE(copy, nullptr);
  // Unlike the recorder's label, the changed value 2 is not carried over. Comparing with a fresh
  // Camera keeps the test valid if the default changes.
  EXPECT_FLOAT_EQ(copy->halfHeight, Camera().halfHeight);
  EXPECT_FALSE(copy->enabled()) << "the enabled flag still follows the source";
}
