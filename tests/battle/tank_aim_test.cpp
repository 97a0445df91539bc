// Aiming: the gun follows the aim joystick relative to the last drag, the power comes from
// the drag length and the weapon's speed, the hull faces where the gun points, and nothing
// moves outside the player's turn.
#include <cmath>

#include "TankTestSupport.h"
#include "battle/TankAim.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "engine/data/Assets.h"
#include "progression/WeaponManager.h"

using namespace engine;

namespace {

class TankAimTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    match_ = Match(GameManager::State::Player);
    stick_ = CreateObject("Aim Stick")->Add<HeldJoystick>();
    SceneObject* tank = SpawnTank({0, 0});
    ASSERT_TRUE(tank);
    aim_ = tank->Get<TankAim>();
    gun_ = aim_->aim.get();
    hull_ = aim_->tankBody.get();
  }
  // One whole drag: press, hold at `direction` for a frame, let go.
  void Drag(Vec2 direction) {
    aim_->ClearOffset();
    stick_->Hold(direction);
    Frame();
    aim_->SetOffset();
    stick_->Hold({});
    Frame();
  }
  float GunDegrees() const { return gun_->rotation().ZDegrees(); }

  GameManager* match_ = nullptr;
  HeldJoystick* stick_ = nullptr;
  TankAim* aim_ = nullptr;
  Transform* gun_ = nullptr;
  Transform* hull_ = nullptr;
};

}  // namespace

TEST_F(TankAimTest, CreationFindsTheGunHullAndJoystick) {
  EXPECT_EQ(gun_->object().name, "Gun");
  EXPECT_EQ(hull_->object().name, "Hull");
  EXPECT_EQ(aim_->aimJoystick.get(), stick_);
  EXPECT_EQ(aim_->aimStartPos, (Vec3{0.3f, 0.4f, 0}));
}

TEST_F(TankAimTest, TheFirstDragToTheUpperLeftAimsThereAndFacesTheTankLeft) {
  const Vec2 halfUpLeft = Vec2{-1, 1}.Normalized() * 0.5f;
  aim_->ClearOffset();
  stick_->Hold(halfUpLeft);
  Frame();
  EXPECT_NEAR(GunDegrees(), 135, 1e-3f);
  EXPECT_FLOAT_EQ(aim_->power, 8);  // half of the weapon's speed 16
  EXPECT_EQ(hull_->localScale(), (Vec3{-1, 1, 1}));
  EXPECT_EQ(gun_->localPosition(), (Vec3{-0.3f, 0.4f, 0}));
  const Vec2 launch = gun_->right().xy() * aim_->power * 16;
  EXPECT_NEAR(launch.Length(), 128, 1e-3f);

  // Letting go keeps the last frame's power and direction while the stick returns to rest.
  aim_->SetOffset();
  stick_->Hold({});
  Frame();
  EXPECT_FLOAT_EQ(aim_->power, 8);
  EXPECT_NEAR(GunDegrees(), 135, 1e-3f);
  EXPECT_NEAR(aim_->lastDir.x, -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(aim_->lastDir.y, std::sqrt(0.5f), 1e-5f);
}

TEST_F(TankAimTest, LaterDragsSteerRelativeToWhereTheLastOneLeftTheGun) {
  struct Case {
    const char* what;
    Vec2 drag;
    float expectedDegrees;
    float expectedPower;
  };
  const Case cases[] = {
      {"at rest", {0, 0}, 0, 0},
      {"full length at right angles", {0, 1}, 45, 16},
      {"shorter, straight against", {-0.5f, 0}, 0, 8},
      {"full length, straight against (keeps the direction)", {-1, 0}, 0, 16},
  };
  for (const Case& c : cases) {
    // Start each case from a gun pointing right after a finished drag.
    aim_->lastDir = {};
    Drag({1, 0});
    ASSERT_NEAR(GunDegrees(), 0, 1e-3f);
    aim_->ClearOffset();
    stick_->Hold(c.drag);
    Frame();
    EXPECT_NEAR(GunDegrees(), c.expectedDegrees, 1e-3f) << c.what;
    EXPECT_NEAR(aim_->power, c.expectedPower, 1e-4f) << c.what;
    aim_->SetOffset();
    stick_->Hold({});
    Frame();
  }
}

TEST_F(TankAimTest, OutsideThePlayersTurnNothingMoves) {
  for (GameManager::State state : {GameManager::State::Waiting, GameManager::State::Enemy}) {
    match_->gameState = state;
    aim_->ClearOffset();
    stick_->Hold({-1, 0});
    gun_->SetRotation(Quat::FromZDegrees(170));  // as the computer leaves its gun
    Frame();
    EXPECT_NEAR(GunDegrees(), 170, 1e-3f);
    EXPECT_EQ(aim_->power, 0);
    EXPECT_EQ(hull_->localScale(), (Vec3{1, 1, 1})) << "the facing is not updated either";
    aim_->SetOffset();
  }
}

TEST_F(TankAimTest, InThePlayersTurnEveryTankFacesWhereItsGunPoints) {
  // Not aiming (the computer's tank in the player's turn): only the facing runs.
  struct Case {
    float gunDegrees;
    float expectedScaleX;
  };
  for (const Case& c : {Case{170, -1}, Case{10, 1}, Case{90, 1}}) {
    gun_->SetRotation(Quat::FromZDegrees(c.gunDegrees));
    Frame();
    EXPECT_EQ(hull_->localScale().x, c.expectedScaleX) << c.gunDegrees;
    EXPECT_NEAR(gun_->localPosition().x, 0.3f * c.expectedScaleX, 1e-6f) << c.gunDegrees;
  }
}

TEST_F(TankAimTest, WithoutAJoystickTheGunStaysUntilOneAppears) {
  Destroy(&stick_->object());
  Frame();
  aim_->ClearOffset();
  gun_->SetRotation(Quat::FromZDegrees(30));
  Frame();
  EXPECT_NEAR(GunDegrees(), 30, 1e-3f);

  auto* later = CreateObject("Aim Stick 2")->Add<HeldJoystick>();
  later->Hold({0, -1});
  Frame();
  EXPECT_EQ(aim_->aimJoystick.get(), later) << "searched again every frame of the player's turn";
  // The sum with lastDir (zero: no drag finished yet) points straight down.
  EXPECT_NEAR(GunDegrees(), -90, 1e-3f);
}

TEST_F(TankAimTest, ResetGunArmsTheTankAndRecomputesTheAimOnce) {
  Ref<WeaponData> seeker = Assets::Load<WeaponData>("records/TestSeeker.json");
  ASSERT_TRUE(seeker);
  stick_->Hold({0, 0.5f});
  aim_->ResetGun(seeker);
  EXPECT_EQ(aim_->tankParts->tankWeapons->weapon, seeker);
  EXPECT_FLOAT_EQ(aim_->power, 6);  // half of 12, though no drag is on
  EXPECT_NEAR(GunDegrees(), 90, 1e-3f);
}

TEST_F(TankAimTest, TheLastTankToStartIsTheWeaponManagersAim) {
  SceneObject* managerObject = CreateObject("Weapons");
  managerObject->SetActive(false);
  WeaponManager::instance = Ref<WeaponManager>(managerObject->Add<WeaponManager>());
  SceneObject* first = SpawnTank({-5, 0});
  SceneObject* second = SpawnTank({5, 0});
  Frame();
  EXPECT_EQ(WeaponManager::instance->tankAim.get(), second->Get<TankAim>());
  EXPECT_NE(WeaponManager::instance->tankAim.get(), first->Get<TankAim>());
}
