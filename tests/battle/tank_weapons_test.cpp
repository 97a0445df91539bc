// Launching: the rocket leaves the fire point with the given velocity, its direct-hit
// damage grows with the weapon's stored stars (the explosion's does not), the muzzle flash
// and the "Shoot" trigger play, and the rocket asks the camera to follow it.
#include "TankTestSupport.h"
#include "battle/CameraController.h"
#include "battle/Explosion.h"
#include "battle/Health.h"
#include "battle/Rocket.h"
#include "battle/TankAim.h"
#include "battle/TankParts.h"
#include "battle/TankController.h"
#include "battle/TankWeapons.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/rig/VirtualCamera.h"
#include "progression/SavedProgress.h"

using namespace engine;

namespace {

class TankWeaponsTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    tank_ = SpawnTank({0, 0});
    ASSERT_TRUE(tank_);
    weapons_ = tank_->Get<TankWeapons>();
  }
  SceneObject* tank_ = nullptr;
  TankWeapons* weapons_ = nullptr;
};

}  // namespace

TEST_F(TankWeaponsTest, CreationTakesThePartsOfItsTank) {
  const TankParts* parts = tank_->Get<TankParts>();
  EXPECT_EQ(weapons_->shootPoint, parts->firePoint);
  EXPECT_EQ(weapons_->shootEffect, parts->shootEffect);
  EXPECT_TRUE(weapons_->aim);
}

TEST_F(TankWeaponsTest, TheRocketLeavesTheFirePointWithTheVelocityAndItsStarsBonus) {
  struct Case {
    int stars;  // -1: never stored
    int expectedDamage;
  };
  for (const Case& c : {Case{-1, 10}, Case{0, 10}, Case{3, 16}}) {
    if (c.stars >= 0) store().SetInt(SavedProgress::StarsKey("TestGun"), c.stars);
    weapons_->Shoot({3, 4});
    SceneObject* shot = engine_->scene().Find("Rocket");
    ASSERT_TRUE(shot);
    const Rocket* rocket = shot->Get<Rocket>();
    EXPECT_EQ(rocket->damage, c.expectedDamage) << c.stars << " stars";
    EXPECT_EQ(rocket->rb->velocity(), (Vec2{3, 4}));
    EXPECT_EQ(shot->transform().position(), weapons_->shootPoint->position());
    // Only the direct hit grows: the explosion keeps its template damage.
    EXPECT_EQ(rocket->explosion->Get<Explosion>()->damage, 20);
    Destroy(shot);
    Frame();
  }
}

TEST_F(TankWeaponsTest, ShootingPlaysTheMuzzleFlashAndTheShootTrigger) {
  ASSERT_FALSE(weapons_->shootEffect->isPlaying());
  weapons_->Shoot({1, 0});
  EXPECT_TRUE(weapons_->shootEffect->isPlaying());
  EXPECT_TRUE(weapons_->anim->GetTrigger("Shoot"));
}

TEST_F(TankWeaponsTest, TheCameraFollowsEveryNewRocket) {
  SceneObject* rig = CreateObject("Rig");
  auto* follower = rig->Add<VirtualCamera>();
  auto* controller = rig->Add<CameraController>();
  controller->spesificCamera = Ref<VirtualCamera>(follower);
  weapons_->Shoot({1, 0});
  EXPECT_EQ(follower->follow.get(), &engine_->scene().Find("Rocket")->transform());
}

TEST_F(TankWeaponsTest, WithoutAWeaponNothingIsFiredAndTheFaultIsLogged) {
  weapons_->weapon = nullptr;
  LogCapture log;
  weapons_->Shoot({1, 0});
  EXPECT_EQ(engine_->scene().Find("Rocket"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_FALSE(weapons_->shootEffect->isPlaying());
}

TEST_F(TankWeaponsTest, AtPointBlankTheRocketStartsInTheTouchingTankAndHitsIt) {
  // The test tank's hull is 1 wide and its barrel runs from (0.3, 0.4) to the fire point at
  // (1.1, 0.4): a tank standing close enough has the muzzle inside it or beyond it.
  struct Case {
    const char* what;
    float otherX;
    float startX;  // where the rocket starts
  };
  const Case cases[] = {
      {"an overlapping tank, the muzzle past it", 0.55f, 0.65f},
      {"a tank overlapping more, the muzzle clear past it", 0.4f, 0.65f},
      {"a touching tank, the muzzle inside it", 1.0f, 0.65f},
      {"a tank a little further, the muzzle inside it", 1.4f, 0.9f},
      {"a tank clear of the barrel", 3.0f, 1.1f},
  };
  Destroy(tank_);
  Frame();
  for (const Case& c : cases) {
    SceneObject* shooter = SpawnTank({0, 0});
    SceneObject* other = SpawnTank({c.otherX, 0});
    ASSERT_TRUE(shooter && other);
    // Held as placed: with no ground they would fall, and on ground they would part.
    for (SceneObject* t : {shooter, other}) t->Get<TankController>()->SetEnabled(false);
    Frame();
    Health* target = other->Get<Health>();
    Health* own = shooter->Get<Health>();
    ASSERT_TRUE(shooter->Get<TankWeapons>()->Shoot({8, 0}));
    SceneObject* shot = engine_->scene().Find("Rocket");
    ASSERT_TRUE(shot) << c.what;
    EXPECT_NEAR(shot->transform().position().x, c.startX, TankWeapons::kBarrelStep + 1e-3f) << c.what;
    EXPECT_NEAR(shot->transform().position().y, 0.4f, 1e-3f) << c.what;
    RunFor(0.5f);
    // The direct hit (10) is the target's; the blast reaches both.
    EXPECT_GE(own->health - target->health, 10) << c.what << ": the shot hits the tank it points at";
    Destroy(shooter);
    Destroy(other);
    if (SceneObject* left = engine_->scene().Find("Rocket")) Destroy(left);
    Frame();
  }
}
