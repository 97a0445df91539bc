// The camera rig: framing a target group, following a moving object, switching between
// them by an animator's bool with smooth blends, priorities and the noise stage.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonData.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraRig.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/StateDrivenCamera.h"
#include "engine/rig/TargetGroup.h"
#include "engine/rig/VirtualCamera.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.width = 1280;
    o.height = 720;
    engine_ = std::make_unique<Engine>(o);
    SceneObject* cam = CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera_ = cam->Add<Camera>();
    camera_->primary = true;
    cameraRig_ = cam->Add<CameraRig>();
  }
  void TearDown() override { engine_.reset(); }

  VirtualCamera* MakeCamera(const std::string& name, int priority, Vec3 at = {0, 0, -10}) {
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition(at);
    auto* v = o->Add<VirtualCamera>();
    v->priority = priority;
    return v;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kDt);
  }
  Vec3 CameraPosition() const { return camera_->transform().position(); }

  std::unique_ptr<Engine> engine_;
  Camera* camera_ = nullptr;
  CameraRig* cameraRig_ = nullptr;
};

// The battle's rig: a framing camera on a group of two tanks, a following camera, and an
// animator whose bool "Specific" chooses between them.
class BattleRigTest : public RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    left_ = CreateObject("Player");
    left_->transform().SetPosition({-6, 0, 0});
    right_ = CreateObject("Enemy");
    right_->transform().SetPosition({6, 2, 0});
    group_ = CreateObject("Target Group")->Add<TargetGroup>();
    group_->targets = {{Ref<Transform>(&left_->transform()), 1, 1}, {Ref<Transform>(&right_->transform()), 1, 1}};

    framing_ = MakeCamera("Framing Camera", 10);
    framing_->follow = Ref<Transform>(&group_->transform());
    framing_->damping = {0.5f, 0.5f};
    framing_->sizeDamping = 0.5f;
    framing_->framingPadding = 0.1f;
    following_ = MakeCamera("Following Camera", 10);
    following_->damping = {0.3f, 0.3f};
    following_->lens.halfHeight = 4;

    SceneObject* rig = CreateObject("Camera Rig");
    animator_ = rig->Add<Animator>();
    animator_->controller = Ref<AnimationStateMachine>(AnimationStateMachine::FromJson(
        Json::parse(R"({"parameters": [{"name": "Specific", "type": "Bool"}], "layers": [{"states": [{"name": "Rig"}]}]})"),
        "rig.json"));
    chooser_ = rig->Add<StateDrivenCamera>();
    chooser_->animator = Ref<Animator>(animator_);
    chooser_->parameter = "Specific";
    chooser_->cameraWhenTrue = Ref<VirtualCamera>(following_);
    chooser_->cameraWhenFalse = Ref<VirtualCamera>(framing_);
    cameraRig_->defaultBlend = {CameraRig::BlendStyle::EaseInOut, 1.0f};
  }

  // The orthographic size at which the group's box, grown by the radii, fills the view
  // but for 10 % on every side: the box is 14 wide and 4 high at aspect 16:9.
  static float ExpectedFramingSize() { return std::max(2.0f, 7.0f / (16.0f / 9.0f)) / 0.8f; }

  // Runs frames and returns the largest change of the camera between two frames.
  std::pair<float, float> LargestSteps(int frames, SceneObject* mover = nullptr, Vec3 velocity = {}) {
    float move = 0, zoom = 0;
    Vec3 p = CameraPosition();
    float s = camera_->halfHeight;
    for (int i = 0; i < frames; ++i) {
      if (mover) mover->transform().Translate(velocity * kDt);
      Frames(1);
      move = std::max(move, Vec3::Distance(CameraPosition(), p));
      zoom = std::max(zoom, std::fabs(camera_->halfHeight - s));
      p = CameraPosition();
      s = camera_->halfHeight;
    }
    return {move, zoom};
  }

  SceneObject* left_ = nullptr;
  SceneObject* right_ = nullptr;
  TargetGroup* group_ = nullptr;
  VirtualCamera* framing_ = nullptr;
  VirtualCamera* following_ = nullptr;
  Animator* animator_ = nullptr;
  StateDrivenCamera* chooser_ = nullptr;
};

TEST_F(BattleRigTest, FramesBothTanksWithTheMargin) {
  Frames(1);
  EXPECT_EQ(cameraRig_->activeCamera(), framing_);
  // The first view is placed at once, then holds still.
  EXPECT_NEAR(camera_->halfHeight, ExpectedFramingSize(), 1e-4f);
  EXPECT_NEAR(CameraPosition().x, 0, 1e-4f);
  EXPECT_NEAR(CameraPosition().y, 1, 1e-4f);
  EXPECT_EQ(CameraPosition().z, -10);
  // The group's outer edges sit 10 % in from the view's sides.
  EXPECT_NEAR(camera_->WorldToViewport({-7, 0, 0}).x, 0.1f, 1e-3f);
  EXPECT_NEAR(camera_->WorldToViewport({7, 0, 0}).x, 0.9f, 1e-3f);
  EXPECT_GT(camera_->WorldToViewport({6, 3, 0}).y, 0.1f);
  EXPECT_LT(camera_->WorldToViewport({6, 3, 0}).y, 0.9f);

  // A tank drives away: the view widens, smoothly, until both fit again.
  auto [move, zoom] = LargestSteps(90, right_, {4, 0, 0});
  EXPECT_NEAR(right_->transform().position().x, 12, 1e-3f);
  Frames(90);
  EXPECT_NEAR(camera_->WorldToViewport({-7, 0, 0}).x, 0.1f, 2e-3f);
  EXPECT_NEAR(camera_->WorldToViewport({13, 0, 0}).x, 0.9f, 2e-3f);
  EXPECT_LT(move, 0.1f);
  EXPECT_LT(zoom, 0.1f);
}

TEST_F(BattleRigTest, SpecificSwitchesToTheFollowingCameraAndBackSmoothly) {
  Frames(60);
  SceneObject* rocket = CreateObject("Rocket");
  rocket->transform().SetPosition({-6, 1, 0});
  following_->follow = Ref<Transform>(&rocket->transform());
  following_->SnapToTarget();
  animator_->SetBool("Specific", true);

  const Vec3 velocity{5, 2, 0};
  auto [move, zoom] = LargestSteps(90, rocket, velocity);  // the 1 s blend and a half second more
  EXPECT_EQ(cameraRig_->activeCamera(), following_);
  EXPECT_FALSE(cameraRig_->IsBlending());
  EXPECT_LT(move, 0.35f) << "no jump while blending onto a moving target";
  EXPECT_LT(zoom, 0.05f);
  EXPECT_NEAR(camera_->halfHeight, 4, 1e-4f);
  // Following with a little lag behind the rocket.
  EXPECT_LT(Vec3::Distance({CameraPosition().x, CameraPosition().y, 0}, rocket->transform().position()), 0.6f);

  animator_->SetBool("Specific", false);
  std::tie(move, zoom) = LargestSteps(60);
  EXPECT_EQ(cameraRig_->activeCamera(), framing_);
  EXPECT_LT(move, 0.35f);
  EXPECT_LT(zoom, 0.05f);
  Frames(60);
  EXPECT_NEAR(camera_->halfHeight, ExpectedFramingSize(), 1e-3f);
  EXPECT_NEAR(CameraPosition().x, 0, 1e-3f);
  EXPECT_NEAR(CameraPosition().y, 1, 1e-3f);
}

TEST_F(BattleRigTest, BlendIsEasedAndASwitchMidBlendDoesNotJump) {
  Frames(10);
  following_->transform().SetPosition({20, 1, -10});  // no follow target: it stands where it is put
  animator_->SetBool("Specific", true);
  Frames(1);
  EXPECT_TRUE(cameraRig_->IsBlending());
  std::vector<float> xs;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    xs.push_back(CameraPosition().x);
  }
  // Ease in: the first steps are smaller than the steps at the middle of the blend.
  EXPECT_LT(xs[1] - xs[0], xs[29] - xs[28]);
  EXPECT_NEAR(xs[29], 10, 0.5f);  // half-way in time, half-way in space

  animator_->SetBool("Specific", false);  // back before the blend ended
  auto [move, zoom] = LargestSteps(120);
  EXPECT_LT(move, 0.45f);
  EXPECT_NEAR(CameraPosition().x, 0, 1e-3f);
  (void)zoom;
}

TEST_F(RigTest, HighestPriorityLiveCameraAndCustomCut) {
  VirtualCamera* a = MakeCamera("A", 10, {1, 0, -10});
  VirtualCamera* b = MakeCamera("B", 5, {-3, 2, -10});
  b->lens.halfHeight = 2;
  cameraRig_->customBlends = {{"*", "B", {CameraRig::BlendStyle::Cut, 0}}};
  Frames(1);
  EXPECT_EQ(cameraRig_->activeCamera(), a);
  EXPECT_EQ(CameraPosition(), (Vec3{1, 0, -10}));

  b->priority = 20;  // to B: cut at once
  Frames(1);
  EXPECT_EQ(cameraRig_->activeCamera(), b);
  EXPECT_FALSE(cameraRig_->IsBlending());
  EXPECT_EQ(CameraPosition(), (Vec3{-3, 2, -10}));
  EXPECT_EQ(camera_->halfHeight, 2);

  b->SetEnabled(false);  // back to A: the default blend
  Frames(1);
  EXPECT_EQ(cameraRig_->activeCamera(), a);
  EXPECT_TRUE(cameraRig_->IsBlending());
  Frames(120);
  EXPECT_EQ(CameraPosition(), (Vec3{1, 0, -10}));
  EXPECT_EQ(camera_->halfHeight, 5);
}

TEST_F(RigTest, TargetGroupSkipsWeightlessAndDestroyedMembers) {
  SceneObject* a = CreateObject("a");
  SceneObject* b = CreateObject("b");
  SceneObject* c = CreateObject("c");
  a->transform().SetPosition({0, 0, 0});
  b->transform().SetPosition({4, 2, 0});
  c->transform().SetPosition({100, 100, 0});
  auto* g = CreateObject("Group")->Add<TargetGroup>();
  g->targets = {{Ref<Transform>(&a->transform()), 1, 0.5f},
                {Ref<Transform>(&b->transform()), 3, 1},
                {Ref<Transform>(&c->transform()), 0, 1}};
  Bounds box = g->BoundingBox();
  EXPECT_EQ(box.min(), (Vec3{-0.5f, -0.5f, 0}));
  EXPECT_EQ(box.max(), (Vec3{5, 3, 0}));
  EXPECT_EQ(g->Center(), (Vec3{2.25f, 1.25f, 0}));
  g->positionMode = TargetGroup::PositionMode::GroupAverage;
  EXPECT_EQ(g->Center(), (Vec3{3, 1.5f, 0}));

  Destroy(b);
  Frames(2);  // gone at the end of the first frame; the group follows in the next
  EXPECT_EQ(g->Center(), (Vec3{0, 0, 0}));
  EXPECT_EQ(g->transform().position(), (Vec3{0, 0, 0}));
  Destroy(a);
  Frames(1);
  EXPECT_TRUE(g->IsEmpty());
}

// Noise: two cameras with the same noise seed, shaken with different gains.
TEST_F(RigTest, NoiseGainsScaleTheShakeAndZeroGainHoldsStill) {
  VirtualCamera* calm = MakeCamera("Calm", 1, {2, 3, -10});
  VirtualCamera* shaken = MakeCamera("Shaken", 1, {2, 3, -10});
  auto* calmNoise = calm->object().Add<CameraNoise>();
  auto* shakenNoise = shaken->object().Add<CameraNoise>();
  calmNoise->seed = shakenNoise->seed = 7;
  calmNoise->amplitudeGain = 0;
  shakenNoise->amplitudeGain = 1;
  float largest = 0, largestStep = 0, largestRoll = 0;
  Vec2 last{};
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    EXPECT_EQ(calm->state().position, (Vec3{2, 3, -10}));
    EXPECT_EQ(calm->state().rotationZ, 0);
    Vec2 offset = (shaken->state().position - Vec3{2, 3, -10}).xy();
    EXPECT_LE(std::fabs(offset.x), 0.3f + 1e-5f);
    EXPECT_LE(std::fabs(offset.y), 0.3f + 1e-5f);
    largest = std::max(largest, offset.Length());
    largestRoll = std::max(largestRoll, std::fabs(shaken->state().rotationZ));
    if (i > 0) largestStep = std::max(largestStep, (offset - last).Length());
    last = offset;
  }
  EXPECT_GT(largest, 0.05f) << "it shakes";
  EXPECT_GT(largestRoll, 0.1f);
  EXPECT_LT(largestStep, 0.05f) << "smoothly";
  // The object itself never moves: the shake is only in what the camera shows.
  EXPECT_EQ(shaken->transform().position(), (Vec3{2, 3, -10}));

  // Same noise clock, twice the amplitude gain: exactly twice the displacement.
  calmNoise->amplitudeGain = 2;
  Frames(1);
  Vec3 a = calm->state().position - Vec3{2, 3, -10};
  Vec3 b = shaken->state().position - Vec3{2, 3, -10};
  EXPECT_NEAR(a.x, 2 * b.x, 1e-5f);
  EXPECT_NEAR(a.y, 2 * b.y, 1e-5f);
  EXPECT_NEAR(calm->state().rotationZ, 2 * shaken->state().rotationZ, 1e-4f);

  // Frequency gain: the noise clock runs that much faster, without a jump when changed.
  shakenNoise->frequencyGain = 10;
  Vec3 before = shaken->state().position;
  Frames(1);
  EXPECT_LT(Vec3::Distance(shaken->state().position, before), 0.1f);
  float fastStep = 0;
  Vec3 p = shaken->state().position;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    fastStep = std::max(fastStep, Vec3::Distance(shaken->state().position, p));
    p = shaken->state().position;
  }
  EXPECT_GT(fastStep, 2 * largestStep);
}

TEST_F(RigTest, StateDrivenByAnimatorStates) {
  VirtualCamera* wide = MakeCamera("Wide", 1, {0, 0, -10});
  VirtualCamera* close = MakeCamera("Close", 1, {5, 5, -10});
  SceneObject* rig = CreateObject("Rig");
  auto* animator = rig->Add<Animator>();
  animator->controller = Ref<AnimationStateMachine>(AnimationStateMachine::FromJson(Json::parse(R"({
    "parameters": [{"name": "Specific", "type": "Bool"}],
    "layers": [{"states": [{"name": "Framing"}, {"name": "Following"}], "transitions": [
      {"from": "Framing", "to": "Following", "conditions": [{"parameter": "Specific", "mode": "If"}]},
      {"from": "Following", "to": "Framing", "conditions": [{"parameter": "Specific", "mode": "IfNot"}]}]}]})"),
                                                                               "states.json"));
  auto* chooser = rig->Add<StateDrivenCamera>();
  chooser->animator = Ref<Animator>(animator);
  chooser->instructions = {{"Framing", Ref<VirtualCamera>(wide)}, {"Following", Ref<VirtualCamera>(close)}};
  cameraRig_->defaultBlend = {CameraRig::BlendStyle::Linear, 0.5f};
  Frames(2);
  EXPECT_EQ(cameraRig_->activeCamera(), wide);
  animator->SetBool("Specific", true);
  Frames(2);
  EXPECT_EQ(cameraRig_->activeCamera(), close);
  Frames(40);
  EXPECT_EQ(CameraPosition(), (Vec3{5, 5, -10}));
}

}  // namespace
