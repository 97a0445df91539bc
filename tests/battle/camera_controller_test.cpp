// The battle view: a rocket is followed ("Specific" on, the following camera live), and the
// view returns to the framing camera the given time after the explosion. The camera and
// shaker singletons keep their first live instance.
#include "TankTestSupport.h"
#include "battle/CameraController.h"
#include "battle/ShakerManager.h"
#include "engine/anim/Animator.h"
#include "engine/data/Assets.h"
#include "engine/rig/CameraRig.h"
#include "engine/rig/StateDrivenCamera.h"
#include "engine/rig/VirtualCamera.h"

using namespace engine;

namespace {

// The tests watch both ends of a chain: the controller sets the animator's "Specific", the chooser
// picks the following or the framing camera by it, and the rig on the primary camera makes that
// one active.
class CameraControllerTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    cameraRig_ = MakePrimaryCamera()->Add<CameraRig>();
    // With a cut there is no blend to wait for, so one frame after a switch is enough to check the
    // active camera.
    cameraRig_->defaultBlend.style = CameraRig::BlendStyle::Cut;
    framing_ = CreateObject("Framing Camera")->Add<VirtualCamera>();
    following_ = CreateObject("Following Camera")->Add<VirtualCamera>();

    SceneObject* rig = CreateObject("Camera Rig");
    auto* animator = rig->Add<Animator>();
    animator->controller = Assets::Load<AnimationStateMachine>("anim/TestCameras.json");
    auto* chooser = rig->Add<StateDrivenCamera>();
    chooser->animator = Ref<Animator>(animator);
    chooser->parameter = "Specific";
    chooser->cameraWhenTrue = Ref<VirtualCamera>(following_);
    chooser->cameraWhenFalse = Ref<VirtualCamera>(framing_);
    controller_ = rig->Add<CameraController>();
    controller_->cameraAnimator = Ref<Animator>(animator);
    controller_->spesificCamera = Ref<VirtualCamera>(following_);
    target_ = &CreateObject("Rocket")->transform();
    // Lets the rig settle on the framing camera, which the first test expects without running a
    // frame itself.
    Frame();
  }
  bool Specific() const { return controller_->cameraAnimator->GetBool("Specific"); }

  CameraRig* cameraRig_ = nullptr;
  VirtualCamera* framing_ = nullptr;
  VirtualCamera* following_ = nullptr;
  CameraController* controller_ = nullptr;
  Transform* target_ = nullptr;
};

template <class T>
T* MakeSingleton(const char* name) {
  return CreateObject(name)->Add<T>();
}

}  // namespace

TEST_F(CameraControllerTest, ARocketIsFollowedAndTheViewReturnsToBothTanksAfterTheWait) {
  EXPECT_EQ(CameraController::instance.get(), controller_);
  EXPECT_EQ(cameraRig_->activeCamera(), framing_);

  controller_->ZoomTo(Ref<Transform>(target_));
  EXPECT_EQ(following_->follow.get(), target_);
  EXPECT_TRUE(Specific());
  // "Specific" changes inside ZoomTo, but the rig takes up the other camera only when a frame
  // runs.
  Frame();
  EXPECT_EQ(cameraRig_->activeCamera(), following_);

  controller_->ZoomOut(2);
  // 98 frames of 0.02 s, two short of the 2 s wait; the 3 frames below end at 2.02 s, one past it,
  // which leaves room for rounding.
  RunFor(1.96f);
  EXPECT_TRUE(Specific());
  EXPECT_EQ(cameraRig_->activeCamera(), following_);
  RunFor(0.06f);
  EXPECT_FALSE(Specific());
  EXPECT_EQ(cameraRig_->activeCamera(), framing_);
}

TEST_F(CameraControllerTest, TheReturnIsACallByNameThatFramesBothTanks) {
  controller_->ZoomTo(Ref<Transform>(target_));
  controller_->ZoomOut(0.5f);
  EXPECT_TRUE(controller_->IsCallPending("InternalZoomOut"));
  // Called directly instead of waiting 25 frames; no frame runs before the check, so the call
  // itself must clear "Specific".
  controller_->InternalZoomOut();
  EXPECT_FALSE(Specific());
}

TEST_F(CameraControllerTest, TheFirstLiveControllerAndShakerManagerKeepTheirSlots) {
  ShakerManager* shakers = MakeSingleton<ShakerManager>("Shakers");
  // Held by Ref, not by raw pointer, because these components remove themselves and a Ref then
  // tests false.
  Ref<CameraController> secondController(MakeSingleton<CameraController>("Second Rig"));
  Ref<ShakerManager> secondShakers(MakeSingleton<ShakerManager>("Second Shakers"));
  // Taken before the frame, while the component that leads to its object still exists.
  Ref<SceneObject> secondRig(&secondController->object());
  Frame();
  EXPECT_EQ(CameraController::instance.get(), controller_);
  EXPECT_EQ(ShakerManager::instance.get(), shakers);
  EXPECT_FALSE(secondController) << "a second one removes itself";
  EXPECT_FALSE(secondShakers);
  EXPECT_TRUE(secondRig) << "the component only, not its object";

  // A slot whose instance is gone (the scene was left) goes to the next one.
  Destroy(&controller_->object());
  Destroy(&shakers->object());
  Frame();
  // No frame runs between creating these and the checks, so a slot must be claimed as soon as the
  // component is added.
  CameraController* next = MakeSingleton<CameraController>("Next Rig");
  ShakerManager* nextShakers = MakeSingleton<ShakerManager>("Next Shakers");
  EXPECT_EQ(CameraController::instance.get(), next);
  EXPECT_EQ(ShakerManager::instance.get(), nextShakers);
}
