// The player's turn: driving with the move stick, the trajectory dots shown only while
// the tank stands still, the fuel gauge, and the shot fired from the HUD.
#include "MatchFixture.h"
#include "battle/TankWeapons.h"
#include "engine/physics/Body2D.h"
#include "engine/ui/Image.h"

using namespace engine;
using State = GameManager::State;

namespace {
// Starts from a match that has just reached the player's turn, then works the HUD sticks and the
// fire button. Input goes to the TankController and TankAim, and a shot puts the match back into
// Waiting. From then on the sticks, dots and fuel gauge no longer follow the tank, though the tank
// itself may still be moving. SetUp() stops as soon as the state changes, before the first full
// frame of the turn.
class PlayerTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    StartMatch();
    ASSERT_TRUE(RunUntil([&] { return match().gameState == State::Player; }, 6));
    tank_ = PlayerTank();
    controller_ = tank_->Get<TankController>();
    dots_ = match().dots.get();
  }
  float FuelShown() const { return UIManager::instance->fuelBar->fillAmount(); }
  SceneObject* tank_ = nullptr;
  TankController* controller_ = nullptr;
  SceneObject* dots_ = nullptr;
};
}  // namespace

TEST_F(PlayerTest, TheDotsShowOnlyWhileTheTankStandsStill) {
  // The turn's first frame: the stick is at rest, so the dots come up.
  EXPECT_FALSE(dots_->activeSelf());
  Frame();
  EXPECT_TRUE(dots_->activeSelf());
  const float x0 = tank_->transform().position().x;

  HoldMoveStick(0.6f);
  EXPECT_FLOAT_EQ(controller_->h, 0.6f);
  EXPECT_FALSE(dots_->activeSelf());
  RunFor(0.5f);
  EXPECT_GT(tank_->transform().position().x, x0 + 0.05f) << "the tank drives right";

  ReleaseMoveStick();
  EXPECT_FLOAT_EQ(controller_->h, 0);
  EXPECT_TRUE(dots_->activeSelf());
}

TEST_F(PlayerTest, FiringAtRestStopsTheTankOnceAndHidesTheDots) {
  Frame();
  ASSERT_TRUE(dots_->activeSelf());
  // Aiming comes first because the shot uses the angle and power that are set when the button is
  // pressed.
  AimPlayer(45, 2);
  PressFire();
  EXPECT_EQ(match().gameState, State::Waiting);
  EXPECT_FALSE(dots_->activeSelf());
  EXPECT_FLOAT_EQ(controller_->h, 0);
  // The stop happens once: an input given afterwards stays.
  controller_->SpeedInput(0.3f);
  RunFor(0.2f);
  EXPECT_FLOAT_EQ(controller_->h, 0.3f);
}

TEST_F(PlayerTest, FiringWhileDrivingLeavesTheTankDrivingUntilItsFuelIsSpent) {
  HoldMoveStick(1);
  RunFor(0.3f);
  AimPlayer(45, 2);
  // Shooting by direct call leaves the move stick held, which is the situation this test needs.
  match().PlayerShoot();  // the fire button, pressed with the other hand
  EXPECT_EQ(match().gameState, State::Waiting);
  ReleaseMoveStick();  // the stick no longer matters outside the player's turn
  EXPECT_FLOAT_EQ(controller_->h, 1) << "the speed input is not reset";
  const float shownWhenTheTurnEnded = FuelShown();

  // With the input still at 1 the tank burns its fuel to the end, and canMove turns false when the
  // gas is gone.
  ASSERT_TRUE(RunUntil([&] { return !controller_->canMove; }, 8));
  EXPECT_FLOAT_EQ(controller_->gas, 0);
  EXPECT_FLOAT_EQ(FuelShown(), shownWhenTheTurnEnded) << "the gauge shows the last frame of the player's turn";
}

TEST_F(PlayerTest, TheFuelGaugeFollowsTheTankInThePlayersTurn) {
  EXPECT_FLOAT_EQ(FuelShown(), 1);
  HoldMoveStick(1);
  RunFor(0.5f);
  EXPECT_LT(FuelShown(), 1);
  EXPECT_NEAR(FuelShown(), controller_->gas / controller_->maxGas, 0.02f);
}

TEST_F(PlayerTest, AShotLeavesAlongTheGunWithPowerTimesWeaponSpeed) {
  const float speed = tank_->Get<TankWeapons>()->weapon->speed;
  AimPlayer(30, 2.5f);
  // The direction is read before the shot, so the expected velocity comes from the gun as it stood
  // when fired.
  const Vec2 gun = tank_->Get<TankAim>()->aim->right().xy();
  match().PlayerShoot();
  SceneObject* rocket = engine_->scene().Find("Basic Rocket");
  ASSERT_NE(rocket, nullptr);
  Vec2 v = rocket->Get<Body2D>()->velocity();
  // The velocity is direction times power times weapon speed. At 30 degrees and power 2.5 the x
  // part is 0.866 * 2.5 = 2.165 times the weapon's speed.
  EXPECT_NEAR(v.x, gun.x * 2.5f * speed, 1e-3f);
  EXPECT_NEAR(v.y, gun.y * 2.5f * speed, 1e-3f);
  EXPECT_NEAR(std::atan2(v.y, v.x) * kRad2Deg, 30, 0.01f);
}

TEST_F(PlayerTest, TheAimStickSteersTheGunAndTheFireButtonShoots) {
  // The gun points along the drag: (-0.5, 0.5) lies at 135 degrees. Its length, √0.5 = 0.707,
  // scales the weapon's speed to give the power.
  DragAimStick({-0.5f, 0.5f});
  TankAim* aim = tank_->Get<TankAim>();
  const float speed = tank_->Get<TankWeapons>()->weapon->speed;
  EXPECT_NEAR(aim->power, std::sqrt(0.5f) * speed, 1e-3f);
  EXPECT_NEAR(std::atan2(aim->aim->right().y, aim->aim->right().x) * kRad2Deg, 135, 0.1f);
  EXPECT_FALSE(aim->setAiming) << "the drag has ended";
  PressFire();
  EXPECT_EQ(match().gameState, State::Waiting);
  EXPECT_EQ(CountAlive("Basic Rocket"), 1);
}

TEST_F(PlayerTest, OutsideThePlayersTurnTheFireButtonDoesNothing) {
  // The turn is set by hand, so the shot is refused because of the state alone, with the tank
  // aimed and ready.
  match().gameState = State::Enemy;
  AimPlayer(45, 2);
  match().PlayerShoot();
  EXPECT_EQ(match().gameState, State::Enemy);
  EXPECT_EQ(CountAlive("Basic Rocket"), 0);
}

TEST_F(PlayerTest, TheTurnStartRefillsTheFuelAndLetsTheTankDrive) {
  // This is how a tank stands after using up its fuel: no gas and not allowed to move.
  controller_->gas = 0;
  controller_->canMove = false;
  match().ToPlayer();
  EXPECT_FLOAT_EQ(controller_->gas, controller_->maxGas);
  EXPECT_TRUE(controller_->canMove);
  EXPECT_EQ(controller_->lastPos, tank_->transform().position().xy());
}
