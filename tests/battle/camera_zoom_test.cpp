// Zooming and panning the battle view: nothing while switched off or while the match
// waits; otherwise the lens size is kept in its bounds every physics step, the scroll
// wheel and a pinch change it, and a drag keeps the grabbed world point under the finger.
#include "TankTestSupport.h"
#include "battle/CameraZoom.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraRig.h"
#include "engine/rig/VirtualCamera.h"

using namespace engine;

namespace {

class CameraZoomTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    engine_->AddModule(std::make_unique<InputModule>());
    match_ = Match(GameManager::State::Player);
    main_ = MakePrimaryCamera(0, 0, 5)->Get<Camera>();
    view_ = CreateObject("Framing Camera")->Add<VirtualCamera>();
    view_->transform().SetPosition({0, 0, -10});
    view_->lens.halfHeight = 5;
    zoom_ = CreateObject("Zoom")->Add<CameraZoom>();
    zoom_->targetCamera = Ref<VirtualCamera>(view_);
    zoom_->ActivateZoom();
  }
  // The main camera follows the virtual camera at once, as the rig does.
  void AddCameraRig() {
    auto* cameraRig = main_->object().Add<CameraRig>();
    cameraRig->defaultBlend.style = CameraRig::BlendStyle::Cut;
    Frame();
  }
  Vec3 WorldUnder(Vec2 screen) const { return main_->ScreenToWorld({screen.x, screen.y, 0}); }

  GameManager* match_ = nullptr;
  Camera* main_ = nullptr;
  VirtualCamera* view_ = nullptr;
  CameraZoom* zoom_ = nullptr;
};

}  // namespace

TEST_F(CameraZoomTest, SwitchedOffOrWhileTheMatchWaitsNothingChanges) {
  struct Case {
    const char* what;
    bool canZoom;
    GameManager::State state;
  };
  const Case cases[] = {{"zooming off", false, GameManager::State::Player},
                        {"match waiting", true, GameManager::State::Waiting}};
  for (const Case& c : cases) {
    zoom_->canZoom = c.canZoom;
    match_->gameState = c.state;
    main_->halfHeight = 9;  // out of bounds, yet not pulled in
    view_->lens.halfHeight = 3;
    InputInjector::Scroll(2);
    InputInjector::Press(0, {600, 300});
    RunFor(0.06f);
    InputInjector::Move(0, {700, 350});
    RunFor(0.06f);
    InputInjector::Release(0);
    RunFor(0.06f);
    EXPECT_EQ(view_->lens.halfHeight, 3) << c.what;
    EXPECT_EQ(view_->transform().position(), (Vec3{0, 0, -10})) << c.what;
  }
}

TEST_F(CameraZoomTest, WithNoInputTheSizeIsPulledIntoItsBoundsWithinOneStep) {
  struct Case {
    float mainSize;
    float expected;
  };
  for (const Case& c : {Case{10, 5.9f}, Case{0.5f, 1.5f}, Case{4, 4}}) {
    main_->halfHeight = c.mainSize;
    view_->lens.halfHeight = 99;
    Frame();
    EXPECT_FLOAT_EQ(view_->lens.halfHeight, c.expected) << c.mainSize;
  }
}

TEST_F(CameraZoomTest, TheScrollWheelZoomsByItsAxisTimesTheSpeed) {
  struct Case {
    float steps;
    float expected;
  };
  for (const Case& c : {Case{1, 5 - 0.1f * 5}, Case{-2, 5.9f}}) {
    InputInjector::Scroll(c.steps);
    Frame();  // the wheel is read in the next physics step
    Frame();
    EXPECT_FLOAT_EQ(view_->lens.halfHeight, c.expected) << c.steps;
    view_->lens.halfHeight = 5;
    Frame();
  }
}

TEST_F(CameraZoomTest, SpreadingTwoFingersZoomsInAndTheSizeStays) {
  AddCameraRig();
  zoom_->zoomSpeed = 0.01f;
  InputInjector::Press(0, {500, 360});
  InputInjector::Press(1, {700, 360});
  RunFor(0.06f);
  InputInjector::Move(0, {480, 360});
  InputInjector::Move(1, {720, 360});
  Frame();
  Frame();
  // 200 px apart before, 240 after: 40 × 0.01.
  EXPECT_NEAR(view_->lens.halfHeight, 4.6f, 1e-4f);
  RunFor(0.2f);
  EXPECT_NEAR(view_->lens.halfHeight, 4.6f, 1e-4f) << "later steps keep the zoom";
  EXPECT_NEAR(main_->halfHeight, 4.6f, 1e-4f);
  InputInjector::Release(0);
  InputInjector::Release(1);
  Frame();
}

TEST_F(CameraZoomTest, ADragKeepsTheGrabbedWorldPointUnderTheFinger) {
  AddCameraRig();
  const Vec2 grab{640, 360};
  InputInjector::Press(0, grab);
  RunFor(0.06f);
  const Vec3 grabbed = zoom_->touchStart;
  EXPECT_NEAR(grabbed.x, WorldUnder(grab).x, 1e-4f);

  const Vec2 finger{740, 300};
  InputInjector::Move(0, finger);
  RunFor(0.1f);
  EXPECT_NEAR(WorldUnder(finger).x, grabbed.x, 1e-3f);
  EXPECT_NEAR(WorldUnder(finger).y, grabbed.y, 1e-3f);
  // 100 px right and 60 px down at 10 world units per 720 px: the view moved the other way.
  EXPECT_NEAR(view_->transform().position().x, -100 * 10.0f / 720, 1e-3f);
  EXPECT_NEAR(view_->transform().position().y, 60 * 10.0f / 720, 1e-3f);
  InputInjector::Release(0);
  Frame();
}
