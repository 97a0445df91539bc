// The computer's turn: where it drives, when it stops, how it aims (26.57° above the line
// to a level player), how hard it shoots, and that it shoots once per turn.
#include <cmath>
#include <functional>
#include <set>

#include "MatchFixture.h"
#include "battle/Rocket.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"

using namespace engine;
using State = GameManager::State;
using AIState = AIEnemy::State;

namespace {
class AIEnemyTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    StartMatch();
    match().CancelCall("ToPlayer");  // the tests hand out the turns themselves
    ai_ = match().enemy.get();
    tank_ = EnemyTank();
    controller_ = tank_->Get<TankController>();
  }
  // Moves a tank along the flat ground (its height over the ground is kept).
  static void PlaceAt(SceneObject* tank, float x) {
    Vec3 p = tank->transform().position();
    tank->transform().SetPosition({x, p.y, p.z});
  }
  // Activates until the drawn distance is `wanted` (it is drawn from 6 to 9).
  void ActivateWith(int wanted) {
    int tries = 0;
    do ai_->Activate();
    while (ai_->wantedDistance != static_cast<float>(wanted) && ++tries < 500);
    ASSERT_EQ(ai_->wantedDistance, static_cast<float>(wanted));
  }
  // Every rocket seen from now while running `seconds`.
  std::set<uint64_t> RocketsDuring(float seconds) {
    std::set<uint64_t> seen;
    RunUntil([&] {
      for (Rocket* r : engine_->scene().FindAll<Rocket>()) seen.insert(r->object().InstanceId());
      return false;
    }, seconds);
    return seen;
  }
  Rocket* FirstRocket() const { return engine_->scene().FindFirst<Rocket>(); }

  AIEnemy* ai_ = nullptr;
  SceneObject* tank_ = nullptr;
  TankController* controller_ = nullptr;
};
}  // namespace

TEST_F(AIEnemyTest, TheDestinationLiesBeyondThePlayerUnlessThatLeavesTheField) {
  struct Case {
    float tankX, playerX;
    int leftBound, rightBound, wanted;
    float expected;
  };
  const Case cases[] = {
      {0, 10, -50, 30, 7, 17},
      {0, 10, -50, 15, 7, 3},     // beyond the right bound: the near side instead
      {20, 10, -10, 50, 6, 4},
      {20, -5, -10, 50, 6, 1},    // beyond the left bound: the near side instead
      {20, 10, 12, 14, 9, 19},    // the fall-back crosses the other bound: not clamped
  };
  SceneObject* player = PlayerTank();
  for (const Case& c : cases) {
    PlaceAt(tank_, c.tankX);
    PlaceAt(player, c.playerX);
    match().leftBound = c.leftBound;
    match().rightBound = c.rightBound;
    ActivateWith(c.wanted);
    EXPECT_FLOAT_EQ(ai_->destinationX, c.expected) << c.tankX << " " << c.playerX << " " << c.wanted;
  }
}

TEST_F(AIEnemyTest, ActivationRefillsTheFuelWithoutResettingItsAccounting) {
  controller_->gas = 1;
  controller_->canMove = false;
  controller_->lastPos = {100, 100};
  std::set<float> drawn;
  for (int i = 0; i < 200; ++i) {
    ai_->Activate();
    drawn.insert(ai_->wantedDistance);
  }
  EXPECT_EQ(drawn, (std::set<float>{6, 7, 8, 9}));
  EXPECT_EQ(ai_->state, AIState::Move);
  EXPECT_FLOAT_EQ(controller_->gas, controller_->maxGas);
  EXPECT_TRUE(controller_->canMove);
  EXPECT_EQ(controller_->lastPos, (Vec2{100, 100}));
}

TEST_F(AIEnemyTest, ItDrivesTowardTheDestinationAndStopsNearItOrOnItsLastFuel) {
  match().leftBound = -12;
  match().rightBound = 12;
  ai_->Activate();
  match().gameState = State::Enemy;
  const float x0 = tank_->transform().position().x;
  const bool left = ai_->destinationX < x0;
  Frame();
  EXPECT_EQ(ai_->state, AIState::Move);
  EXPECT_FLOAT_EQ(controller_->h, left ? -1.0f : 1.0f);
  EXPECT_EQ(tank_->Get<TankParts>()->body->localScale().x, left ? -1.0f : 1.0f);

  ASSERT_TRUE(RunUntil([&] { return ai_->state != AIState::Move; }, 10));
  const float x = tank_->transform().position().x;
  EXPECT_TRUE(std::fabs(x - ai_->destinationX) <= AIEnemy::kArrivalTolerance || controller_->gas <= AIEnemy::kReserveGas)
      << "stopped at " << x << " with " << controller_->gas << " fuel";
  EXPECT_FLOAT_EQ(controller_->h, 0);
  EXPECT_TRUE(left ? x < x0 : x > x0);
}

TEST_F(AIEnemyTest, ATankAlreadyAtItsDestinationGoesStraightToAiming) {
  ai_->Activate();
  PlaceAt(tank_, ai_->destinationX + 0.5f);
  const float x0 = tank_->transform().position().x;
  match().gameState = State::Enemy;
  Frame();
  EXPECT_NE(ai_->state, AIState::Move);
  EXPECT_FLOAT_EQ(controller_->h, 0);
  EXPECT_NEAR(tank_->transform().position().x, x0, 1e-4f);
}

TEST_F(AIEnemyTest, AgainstALevelPlayerItShootsAt26Point57DegreesWithDistanceTimesAFactor) {
  PlaceAt(tank_, 6);
  PlaceAt(PlayerTank(), -2);  // 8 to the left, on the same flat ground
  Frame();
  match().gameState = State::Enemy;
  ai_->state = AIState::Shoot;
  ASSERT_TRUE(RunUntil([&] { return ai_->state == AIState::Idle; }, 5));
  const float aimed = Time::gameSeconds();
  EXPECT_NEAR(ai_->distance, 8, 1e-3f);
  EXPECT_EQ(tank_->Get<TankParts>()->body->localScale().x, -1) << "faces the player";

  ASSERT_TRUE(RunUntil([&] { return FirstRocket() != nullptr; }, 2));
  EXPECT_NEAR(Time::gameSeconds() - aimed, AIEnemy::kAttackDelay, kFrame * 1.5f);
  Vec2 v = FirstRocket()->rb->velocity();
  // Up and to the left toward 26.57° above the horizontal: the gun stops turning once it
  // is within 0.1 of that direction in both coordinates.
  const Vec2 wanted{-std::cos(26.565f * kDeg2Rad), std::sin(26.565f * kDeg2Rad)};
  EXPECT_TRUE(ai_->CloseEnoughPosition(v.Normalized(), wanted, AIEnemy::kAimTolerance + 1e-4f));
  const float elevation = std::atan2(v.y, -v.x) * kRad2Deg;
  EXPECT_GT(elevation, 15);
  EXPECT_LE(elevation, 26.6f);
  EXPECT_GE(v.Length(), 8 * AIEnemy::kMinShotFactor - 1e-3f);
  EXPECT_LE(v.Length(), 8 * AIEnemy::kMaxShotFactor + 1e-3f);
  // The shot hands the turn over.
  EXPECT_EQ(match().gameState, State::Waiting);
  EXPECT_EQ(match().nextState, State::Player);
}

TEST_F(AIEnemyTest, TheGunSettlesOnTheWantedDirection) {
  PlaceAt(tank_, 6);
  PlaceAt(PlayerTank(), -2);
  Frame();
  match().gameState = State::Enemy;
  ai_->state = AIState::Shoot;
  ASSERT_TRUE(RunUntil([&] { return ai_->state == AIState::Idle; }, 5));
  const Vec2 wanted = Vec2{-std::cos(26.565f * kDeg2Rad), std::sin(26.565f * kDeg2Rad)};
  const Vec2 gun = tank_->Get<TankParts>()->gun->right().xy();
  EXPECT_TRUE(ai_->CloseEnoughPosition(gun, wanted, AIEnemy::kAimTolerance));
  EXPECT_FALSE(ai_->CloseEnoughPosition(gun, wanted, 0.001f)) << "it stops turning once close enough";
}

TEST_F(AIEnemyTest, ItFiresOncePerTurnWhateverAttacksArePending) {
  PlaceAt(tank_, 6);
  PlaceAt(PlayerTank(), -2);
  Frame();
  match().gameState = State::Enemy;
  ai_->state = AIState::Shoot;
  ai_->CallLater("Attack", 1.5f);  // a stray second attack, due after the real one
  std::set<uint64_t> rockets = RocketsDuring(4);
  EXPECT_EQ(rockets.size(), 1u);
  EXPECT_FALSE(ai_->IsCallPending("Attack"));
}

TEST_F(AIEnemyTest, OutsideItsTurnTheComputerIdles) {
  ai_->Activate();
  match().gameState = State::Waiting;
  const float x0 = tank_->transform().position().x;
  RunFor(1);
  EXPECT_EQ(ai_->state, AIState::Move);
  EXPECT_NEAR(tank_->transform().position().x, x0, 1e-4f);
  EXPECT_TRUE(FirstRocket() == nullptr);
}

TEST_F(AIEnemyTest, RunningOutOfFuelSendsItToAiming) {
  ai_->Activate();
  controller_->OnOutOfGas.Invoke();
  EXPECT_EQ(ai_->state, AIState::Shoot);
}

TEST_F(AIEnemyTest, ItFacesThePlayerAtSpawnAndWhenAiming) {
  TankParts* parts = tank_->Get<TankParts>();
  const float builtX = ai_->aimStartPos.x;
  ASSERT_GT(builtX, 0) << "the gun is built facing right";
  // Spawned with the player to its left: hull, gun position and gun all face left.
  EXPECT_EQ(parts->body->localScale().x, -1);
  EXPECT_NEAR(parts->gun->localPosition().x, -builtX, 1e-5f);
  EXPECT_NEAR(parts->gun->right().x, -1, 1e-5f);

  // The player moves to its right: the aiming step turns it round.
  PlaceAt(PlayerTank(), 12);
  match().gameState = State::Enemy;
  ai_->state = AIState::Shoot;
  Frame();
  EXPECT_EQ(parts->body->localScale().x, 1);
  EXPECT_NEAR(parts->gun->localPosition().x, builtX, 1e-5f);
}

TEST_F(AIEnemyTest, WithThePlayersTankGoneTheComputerDoesNothing) {
  Destroy(PlayerTank());
  Frame();
  ai_->state = AIState::Idle;
  ai_->Activate();
  EXPECT_EQ(ai_->state, AIState::Idle);
  match().gameState = State::Enemy;
  RunFor(2);
  EXPECT_TRUE(FirstRocket() == nullptr);
}

TEST_F(AIEnemyTest, ATankThatCannotFirePassesItsTurnWithAnError) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
  };
  const Case cases[] = {{"no gun", [&] { ai_->aim = nullptr; }},
                        {"no weapons", [&] { ai_->tankWeapons = nullptr; }}};
  for (const Case& c : cases) {
    c.breakIt();
    match().gameState = State::Enemy;
    LogCapture log;
    ai_->Attack();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    EXPECT_EQ(match().gameState, State::Waiting) << c.what;
    EXPECT_TRUE(RunUntil([&] { return match().gameState == State::Player; }, 3.5f)) << c.what << ": the match goes on";
  }
}
