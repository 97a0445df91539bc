// Camera shake: the noise rises for the shake's duration and falls back to the idle sway;
// overlapping shakes are not cancelled; the self-contained shaker jitters and eases home.
#include <cmath>

#include "TankTestSupport.h"
#include "battle/ShakeCamera.h"
#include "battle/ShakerManager.h"
#include "battle/VirtualCameraShaker.h"
#include "engine/core/Log.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"

using namespace engine;

namespace {

class CameraShakeTest : public TankTest {
 protected:
  // The noise is added before the shaker, which looks it up as soon as it is added. Its amplitude
  // of 1 differs from the idle 0.1, so the reset in the start step can be seen.
  VirtualCameraShaker* Shaker(const std::string& name) {
    SceneObject* o = CreateObject(name);
    o->Add<VirtualCamera>();
    auto* noise = o->Add<CameraNoise>();
    noise->amplitudeGain = 1;
    noise->frequencyGain = 1;
    return o->Add<VirtualCameraShaker>();
  }
  // Amplitude goes in x and frequency in y, the order used by the constants below and by the
  // literal gains in the tests.
  static Vec2 Gains(const VirtualCameraShaker* s) { return {s->_perlin->amplitudeGain, s->_perlin->frequencyGain}; }
  static constexpr Vec2 kIdle{0.1f, 1};
  static constexpr Vec2 kShaking{0.5f, 10};
};

}  // namespace

TEST_F(CameraShakeTest, AnExplosionsShakeRaisesEveryCamerasNoiseForAFifthOfASecond) {
  VirtualCameraShaker* a = Shaker("Framing Camera");
  VirtualCameraShaker* b = Shaker("Following Camera");
  auto* manager = CreateObject("Shakers")->Add<ShakerManager>();
  manager->shakers = {Ref<VirtualCameraShaker>(a), Ref<VirtualCameraShaker>(b)};
  // Checked before any frame, so the noise must already be found when the shaker is added.
  EXPECT_EQ(a->_perlin.get(), a->Get<CameraNoise>());
  Frame();
  EXPECT_EQ(Gains(a), kIdle) << "the start step resets to the idle noise";
  EXPECT_EQ(Gains(b), kIdle);

  manager->Shake();
  EXPECT_EQ(Gains(a), kShaking);
  EXPECT_EQ(Gains(b), kShaking);
  // Checks on both sides of the 0.2 second mark: still shaking at 0.18, idle at 0.22.
  RunFor(0.18f);
  EXPECT_EQ(Gains(a), kShaking);
  RunFor(0.04f);
  EXPECT_EQ(Gains(a), kIdle);
  EXPECT_EQ(Gains(b), kIdle);
}

TEST_F(CameraShakeTest, WhenShakesOverlapTheFirstToEndResetsTheNoise) {
  VirtualCameraShaker* shaker = Shaker("Camera");
  Frame();
  shaker->ShakeCamera(0.2f);
  RunFor(0.1f);
  // The first shake runs from 0 to 0.2 and this one from 0.1 to 0.6. The checks at 0.24 and 0.54
  // both fall inside the second shake, yet find idle noise, because the end of the first resets
  // the gains without regard to the other.
  shaker->ShakeCamera(0.5f, 0.8f, 20);
  EXPECT_EQ(Gains(shaker), (Vec2{0.8f, 20}));
  RunFor(0.14f);  // the first shake has ended, the second still waits
  EXPECT_EQ(Gains(shaker), kIdle);
  RunFor(0.3f);
  EXPECT_EQ(Gains(shaker), kIdle);
}

TEST_F(CameraShakeTest, AnEmptyListShakesNothingAndAStaleEntryDoesNotStopTheOthers) {
  auto* manager = CreateObject("Shakers")->Add<ShakerManager>();
  manager->Shake();
  VirtualCameraShaker* gone = Shaker("Old Camera");
  VirtualCameraShaker* live = Shaker("Camera");
  // The stale entry stands first, so a loop that gave up on it would never reach the live camera.
  manager->shakers = {Ref<VirtualCameraShaker>(gone), Ref<VirtualCameraShaker>(live)};
  Destroy(&gone->object());
  Frame();
  manager->Shake();
  EXPECT_EQ(Gains(live), kShaking);
}

TEST_F(CameraShakeTest, AShakerWithoutNoiseSaysSoAndShakesNothing) {
  LogCapture log;
  auto* bare = CreateObject("Bare Camera")->Add<VirtualCameraShaker>();
  // The message is logged as the shaker is added, so the capture has to be opened before that
  // line.
  EXPECT_TRUE(log.Contains("noise"));
  Frame();
  bare->ShakeCamera(0.2f);
  // Runs past the 0.2 seconds, so the end of the shake is also reached without a noise component.
  RunFor(0.3f);
  EXPECT_FALSE(bare->_perlin);
}

TEST_F(CameraShakeTest, TheSelfContainedShakerJittersWhileShakingAndEasesBackToItsRest) {
  SceneObject* o = CreateObject("Shaky");
  o->transform().SetPosition({1, 2, 0});
  o->Add<ShakeCamera>();
  ShakeCamera::SetShake(1);  // no instance before the start step: nothing happens
  Frame();
  ASSERT_TRUE(ShakeCamera::instance);
  EXPECT_EQ(ShakeCamera::instance->position, (Vec3{1, 2, 0}));
  EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 0})) << "at rest it stays";

  ShakeCamera::SetShake(0.1f);
  bool moved = false;
  for (int frame = 0; frame < 5; ++frame) {
    const Vec3 before = o->transform().position();
    Frame();
    // While shaking, a frame first eases the object toward its rest and then adds jitter. Working
    // out the eased point and subtracting it leaves the jitter alone, which can then be held
    // against its bound; z gets none.
    const Vec3 eased = Vec3::Lerp(before, {1, 2, 0}, ShakeCamera::kEase);
    const Vec3 jitter = o->transform().position() - eased;
    EXPECT_LE(std::fabs(jitter.x), ShakeCamera::kJitter + 1e-6f);
    EXPECT_LE(std::fabs(jitter.y), ShakeCamera::kJitter + 1e-6f);
    EXPECT_NEAR(jitter.z, 0, 1e-6f);
    // The jitter may be zero in a single frame, so one frame with movement is enough.
    moved = moved || jitter.x != 0 || jitter.y != 0;
  }
  EXPECT_TRUE(moved);
  RunFor(0.1f);  // the shake is over
  const Vec3 offset = o->transform().position() - Vec3{1, 2, 0};
  Frame();
  const Vec3 next = o->transform().position() - Vec3{1, 2, 0};
  // With the jitter gone, a frame leaves the fraction 1 - kEase of the offset, so the object nears
  // its rest gradually and does not snap to it.
  EXPECT_NEAR(next.x, offset.x * (1 - ShakeCamera::kEase), 1e-5f);
  EXPECT_NEAR(next.y, offset.y * (1 - ShakeCamera::kEase), 1e-5f);

  ShakeCamera::SetPosition({0, 0, 0});
  ShakeCamera::Move({3, 0, 0});
  // Both calls act on the stored rest position: it is set to the origin, then shifted by 3 to (3,
  // 0, 0).
  EXPECT_EQ(ShakeCamera::instance->position, (Vec3{3, 0, 0}));
}
