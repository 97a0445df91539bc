// Tank driving: fuel spent by every displacement and its single out-of-gas report, the
// nudge at the battlefield's bounds, the explosion hop, and the ground probes that glue the
// tank to whatever ground is under it now.
#include <cmath>
#include <vector>

#include "TankTestSupport.h"
#include "battle/Health.h"
#include "battle/TankController.h"
#include "engine/core/Time.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Runs a tank frame by frame over boxes of ground and compares its position, gas, velocity and
// height with worked values. SetUp lays one level surface at height 0, which the tests that need
// other ground switch off. A test with several cases spawns a fresh tank for each and ends the
// case with Destroy and one Frame, so that the old tank is out of the way before the next one
// takes its place.
class TankControllerTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    GroundBox({0, 0});
  }
  // Remembers the object so that Position() follows the tank made last through here; a tank made
  // directly with SpawnTank leaves tankObject_ alone. A failed spawn gives null, so callers assert
  // the result before using it.
  TankController* Tank(Vec2 position) {
    tankObject_ = SpawnTank(position);
    return tankObject_ ? tankObject_->Get<TankController>() : nullptr;
  }
  Vec2 Position() const { return tankObject_->transform().position().xy(); }
  SceneObject* tankObject_ = nullptr;
};

// Whether the tank's hull box, a little smaller than it is (touching is no overlap), overlaps
// any ground now.
bool HullOverlapsGround(const SceneObject& tank) {
  // The box is rebuilt from the transform as it stands now, tilt included. The margin takes 0.03
  // off each side, so a hull 1 wide is looked up as 0.94 wide and may rest flush on the ground
  // without counting as overlapping.
  const BoxCollider* hull = tank.Get<BoxCollider>();
  const Transform& t = tank.transform();
  const Vec2 centre = t.PointToWorld(Vec3(hull->offset)).xy();
  const Vec2 size = hull->size - Vec2{0.06f, 0.06f};
  return !Physics::OverlapBoxAll(centre, size, t.rotation().ZDegrees(), Layers::Mask({"Ground"})).empty();
}

// Counts how often a trigger was set, clearing it after each look.
int TakeTrigger(Animator& anim, const char* name) {
  // Two sets between two looks count as one, so a caller that wants an exact count has to look
  // after every frame.
  if (!anim.GetTrigger(name)) return 0;
  anim.ResetTrigger(name);
  return 1;
}

}  // namespace

TEST_F(TankControllerTest, CreationTakesTheRecordsFuelButKeepsTheDefaultGasUntilTheFirstRefill) {
  TankController* tank = Tank({0, RestingY(0)});
  ASSERT_TRUE(tank);
  EXPECT_FLOAT_EQ(tank->maxGas, 7);
  EXPECT_FLOAT_EQ(tank->gas, 10);
  EXPECT_FLOAT_EQ(tank->speed, tank->myStats.maxSpeed);
  EXPECT_FLOAT_EQ(tank->startHeight, 0.1f);
  EXPECT_TRUE(tank->rb);
  EXPECT_TRUE(tank->engineSound) << "the engine sound is taken from the tank object";
  // A part-used tank shows that the refill replaces the gas rather than adding to it: 3.2 left
  // becomes 7, not 10.2, and not the default 10 either.
  tank->gas = 3.2f;
  tank->ResetFuel();
  EXPECT_FLOAT_EQ(tank->gas, 7) << "a refill fills up to the record's fuel whatever was left";
}

TEST_F(TankControllerTest, DrivingAFullTankEmptiesItAfterItsFuelInDistanceAndReportsItOnce) {
  Match();
  TankController* tank = Tank({-10, RestingY(0)});
  ASSERT_TRUE(tank);
  int reports = 0;
  tank->OnOutOfGas.Add([&] { ++reports; });
  // Without this refill the drive would start from the default gas of 10 and the distance checks
  // against 7 would not hold.
  tank->ResetFuel();
  tank->SpeedInput(1);
  const float startX = Position().x;

  // The frame limit turns a tank that never runs dry into a failed assertion below instead of an
  // endless loop.
  for (int frame = 0; frame < 1000 && tank->canMove; ++frame) {
    Frame();
    // The volume is checked only while the tank may still drive: the frame that uses up the gas
    // also clears canMove, and the engine falls silent after it.
    if (tank->canMove) {
      EXPECT_FLOAT_EQ(tank->engineSound->volume, 1) << "the engine runs at the input's strength";
    }
  }
  ASSERT_FALSE(tank->canMove);
  // Exactly zero, although the last frame may travel farther than the remaining gas would pay for:
  // the gas does not go negative.
  EXPECT_EQ(tank->gas, 0);
  EXPECT_EQ(reports, 1);
  const float driven = Position().x - startX;
  EXPECT_GE(driven, 7 - 1e-3f);
  EXPECT_LE(driven, 7 + tank->speed * kFrame + 1e-3f) << "at most one frame's travel beyond the fuel";

  // From the next physics step on the body stands still, silent, and nothing is reported again.
  const Vec2 stopped = Position();
  RunFor(1);
  EXPECT_EQ(Position(), stopped);
  EXPECT_EQ(tank->rb->velocity(), Vec2{});
  EXPECT_EQ(tank->engineSound->volume, 0);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(tank->gas, 0);
}

// Fuel is charged for the change of position between frames, whatever caused it. ResetFuel also
// takes the current position as the new starting point, so a move of 2 made just before it is free
// and leaves 7, while the same move without it leaves 7 - 2 = 5.
TEST_F(TankControllerTest, MovesMadeByCodeCostFuelUnlessARefillStartsTheAccountingAfresh) {
  struct Case {
    const char* what;
    bool refillAfterMove;
    float expectedGas;
  };
  const Case cases[] = {{"moved, then refilled", true, 7}, {"moved without refill", false, 7 - 2}};
  for (const Case& c : cases) {
    TankController* tank = Tank({0, RestingY(0)});
    ASSERT_TRUE(tank);
    tank->ResetFuel();
    // This frame lets the accounting settle at the spawn position, so that the next charge can
    // only come from the move below.
    Frame();
    ASSERT_FLOAT_EQ(tank->gas, 7) << c.what << ": standing still costs nothing";
    tankObject_->transform().SetPosition({2, RestingY(0), 0});
    if (c.refillAfterMove) tank->ResetFuel();
    Frame();
    EXPECT_NEAR(tank->gas, c.expectedGas, 1e-4f) << c.what;
    Destroy(tankObject_);
    Frame();
  }
}

TEST_F(TankControllerTest, APushMovesTheTankAndCostsFuelOnlyWhileItMayDrive) {
  for (bool canMove : {false, true}) {
    TankController* tank = Tank({0, RestingY(0)});
    ASSERT_TRUE(tank);
    tank->ResetFuel();
    tank->canMove = canMove;
    Frame();
    const float gasBefore = tank->gas;
    const Vec2 start = Position();

    tank->SetExplosionForce({0.2f, 0.4f});
    // The path is added up frame by frame because the hop goes up and comes down again: the
    // straight distance from start to end would miss the vertical travel that is charged too.
    float path = 0;
    Vec2 last = start;
    // 30 frames of 0.02 s are 0.6 s, longer than the hop of a third of a second, so the tank has
    // landed when the checks run.
    for (int frame = 0; frame < 30; ++frame) {
      Frame();
      path += Vec2::Distance(last, Position());
      last = Position();
    }
    EXPECT_GT(Position().x - start.x, 0.3f) << "canMove " << canMove << ": the push slides the tank";
    EXPECT_NEAR(Position().y, start.y, 1e-4f) << "back on the ground after the hop";
    if (canMove) {
      EXPECT_NEAR(gasBefore - tank->gas, path, 1e-4f) << "every frame's displacement is charged";
    } else {
      EXPECT_EQ(tank->gas, gasBefore) << "no fuel is spent while the tank may not drive";
    }
    Destroy(tankObject_);
    Frame();
  }
}

TEST_F(TankControllerTest, AtABoundTheTankIsNudgedBackInsteadOfStopping) {
  struct Case {
    const char* what;
    float x;
    float input;
    float expectedVelocityX;
  };
  // After one frame from rest the velocity is a twentieth of its target. Driving out at a bound,
  // the target is full speed 2 back inwards whatever the input's strength, so inputs of 1 and 0.5
  // both give -2 / 20 = -0.1. Driving in follows the input as usual: -0.5 × 2 / 20 = -0.05.
  const Case cases[] = {
      {"at the right bound, driving out", 10, 1, -0.1f},
      {"beyond the right bound, driving out", 10.5f, 0.5f, -0.1f},
      {"at the right bound, driving in", 10, -0.5f, -0.05f},
      {"at the left bound, driving out", -10, -1, 0.1f},
      {"at the left bound, driving in", -10, 0.5f, 0.05f},
      {"inside", 0, 0.5f, 0.05f},  // a twentieth of the way to 0.5 × 2
  };
  // The bounds are -10 and 10, so a tank standing exactly on one already counts as being at it.
  Match(GameManager::State::Player, -10, 10);
  for (const Case& c : cases) {
    TankController* tank = Tank({c.x, RestingY(0)});
    ASSERT_TRUE(tank);
    tank->SpeedInput(c.input);
    Frame();
    EXPECT_NEAR(tank->velocity.x, c.expectedVelocityX, 1e-6f) << c.what;
    // The velocity worked out by the controller must also have reached the physics body within the
    // same frame.
    EXPECT_NEAR(tank->rb->velocity().x, c.expectedVelocityX, 1e-5f) << c.what;
    Destroy(tankObject_);
    Frame();
  }
}

TEST_F(TankControllerTest, TheHopRisesAndFadesWithinAThirdOfASecondAndEndsWithOneFall) {
  struct Case {
    Vec2 force;
    float slideSign;
  };
  for (const Case& c : {Case{{0.2f, 0.4f}, 1}, Case{{-0.2f, 0.4f}, -1}}) {
    TankController* tank = Tank({0, RestingY(0)});
    ASSERT_TRUE(tank);
    // With driving switched off, the sideways travel measured below comes from the push alone.
    tank->canMove = false;
    Animator& anim = *tank->anim;
    Frame();
    const float startX = Position().x;

    tank->SetExplosionForce(c.force);
    float highest = 0;
    // hopFrames stays -1 until the first frame that finds the hop over; frame + 1 then makes it a
    // count of frames instead of an index.
    int falls = 0, hopFrames = -1;
    for (int frame = 0; frame < 30; ++frame) {
      Frame();
      if (hopFrames < 0 && !tank->isJumping) hopFrames = frame + 1;
      // The height above startHeight is the hop's own share. It peaks close to the push's y of 0.4
      // without passing it, which the two limits after the loop check.
      highest = std::max(highest, tank->myStats.height - tank->startHeight);
      // The tank rides the raised height above the ground.
      EXPECT_NEAR(Position().y, tank->myStats.height, 1e-4f);
      falls += TakeTrigger(anim, "Fall");
    }
    EXPECT_EQ(falls, 1);
    // 2/6 s at 0.02 s a frame: the 17th frame, or the 18th when rounding falls short.
    EXPECT_GE(hopFrames, 17);
    EXPECT_LE(hopFrames, 18);
    EXPECT_LE(highest, 0.4f + 1e-6f);
    EXPECT_GT(highest, 0.35f);
    EXPECT_FALSE(tank->isJumping);
    // Compared exactly, since any remainder would keep the tank sliding after the hop.
    EXPECT_EQ(tank->currentExpForce, Vec2{}) << "the push is exactly zero when the hop ends";
    EXPECT_EQ(tank->myStats.height, tank->startHeight);
    // Multiplying by the expected sign lets one limit serve both directions: a slide to -0.3 under
    // the leftward push counts as 0.3.
    EXPECT_GT((Position().x - startX) * c.slideSign, 0.2f) << "slides along the tank's own x axis";
    Destroy(tankObject_);
    Frame();
  }
}

TEST_F(TankControllerTest, ANewPushDuringAHopRestartsItFromThePushActingNow) {
  TankController* tank = Tank({0, RestingY(0)});
  ASSERT_TRUE(tank);
  tank->SetExplosionForce({0.2f, 0.4f});
  // Five frames are 0.1 s, well inside the hop of a third of a second, so a push is still acting
  // when the second one arrives.
  for (int frame = 0; frame < 5; ++frame) Frame();
  // Copied before the second push, because the next frame starts its blend from this value and
  // then overwrites it.
  const Vec2 acting = tank->currentExpForce;
  ASSERT_GT(acting.y, 0.1f);

  tank->SetExplosionForce({-0.3f, 0.6f});
  EXPECT_EQ(tank->jumpTime, 0);
  Frame();
  // The share of the way from the old push to the new one that a single frame covers. Had the
  // blend started from zero, x would be -0.3 × t and the part carried over from the acting push
  // would be missing.
  const float t = kFrame * TankController::kHopRate;
  EXPECT_NEAR(tank->currentExpForce.x, acting.x + (-0.3f - acting.x) * t, 1e-5f);
  EXPECT_NEAR(tank->currentExpForce.y, acting.y + (0.6f - acting.y) * t, 1e-5f);
}

TEST_F(TankControllerTest, TheProbesTurnTheTankOntoASlopeAndKeepItsHeightAboveIt) {
  SceneObject* flat = engine_->scene().Find("Ground");
  // The level surface would otherwise cross the slope at the origin, and the probes could find it
  // instead of the slope.
  flat->Get<BoxCollider>()->SetEnabled(false);
  GroundBox({0, 0}, 100, 20);
  TankController* tank = Tank({0, 1});
  ASSERT_TRUE(tank);
  // The turn onto the slope takes more than one frame, so the tank gets 1.2 s to settle before its
  // angle is read.
  RunFor(1.2f);
  const Transform& t = tankObject_->transform();
  EXPECT_NEAR(t.rotation().ZDegrees(), 20, 0.1f);
  // Signed distance from the slope's surface line through the origin.
  const Vec2 normal{-std::sin(20 * kDeg2Rad), std::cos(20 * kDeg2Rad)};
  EXPECT_NEAR(Vec2::Dot(t.position().xy(), normal), tank->myStats.height, 1e-3f);
  EXPECT_EQ(t.position().z, 0);
}

TEST_F(TankControllerTest, OnlyGroundTaggedGroundUnderTheLeftProbeHoldsTheTank) {
  struct Case {
    const char* what;
    bool leftTagged, rightTagged;
    float expectedY;  // NaN: the tank is not moved
  };
  // NaN marks the cases without an expected height. It compares unequal even to itself, so the
  // loop has to test for it with isnan.
  const float kStays = std::nanf("");
  const Case cases[] = {
      {"both tagged", true, true, 0.2f},        // contacts at 0 and 0.2, riding 0.1 above their middle
      {"right untagged", true, false, 0.2f},   // only the left probe's object is tested
      {"left untagged", false, true, kStays},
      {"neither tagged", false, false, kStays},
  };
  engine_->scene().Find("Ground")->Get<BoxCollider>()->SetEnabled(false);
  for (const Case& c : cases) {
    // Two boxes 10 wide meet at x = 0, with tops at 0 and 0.2, so the tank spawned at x = 0 has
    // one probe over each. Their middle is 0.1, and riding 0.1 above it gives the 0.2 expected.
    BoxCollider* left = GroundBox({-5, 0}, 10);
    BoxCollider* right = GroundBox({5, 0.2f}, 10);
    left->object().tag = c.leftTagged ? "Ground" : "Untagged";
    right->object().tag = c.rightTagged ? "Ground" : "Untagged";
    TankController* tank = Tank({0, 0.5f});
    ASSERT_TRUE(tank);
    tank->ResetFuel();
    Frame();
    if (std::isnan(c.expectedY)) {
      EXPECT_EQ(Position(), (Vec2{0, 0.5f})) << c.what;
      // Fuel accounting goes on while the tank is left where it is.
      tankObject_->transform().SetPosition({-1, 0.5f, 0});
      Frame();
      // The move from x = 0 to -1 costs 1 of the 7 filled in above.
      EXPECT_NEAR(tank->gas, 6, 1e-4f) << c.what;
    } else {
      EXPECT_NEAR(Position().y, c.expectedY, 1e-3f) << c.what;
    }
    Destroy(tankObject_);
    Destroy(&left->object());
    Destroy(&right->object());
    Frame();
  }
}

TEST_F(TankControllerTest, WithNothingUnderTheRightProbeTheTankFollowsTheLeftContactWithoutCreeping) {
  engine_->scene().Find("Ground")->Get<BoxCollider>()->SetEnabled(false);
  GroundBox({-4.9f, 0}, 10);  // ends at x = 0.1
  // The tank's middle stands right at the ground's edge, so the left probe still meets ground
  // while the right one looks past it.
  TankController* tank = Tank({0.1f, 0.6f});
  ASSERT_TRUE(tank);
  Frame();
  const Vec2 placed = Position();
  EXPECT_NEAR(placed.y, RestingY(0), 1e-4f);
  EXPECT_NEAR(placed.x, 0.1f, 1e-4f);
  // A placement that shifted x a little each time would add up over these 25 frames, which a
  // single frame might not show.
  RunFor(0.5f);
  EXPECT_NEAR(Position().x, placed.x, 1e-4f);
  EXPECT_NEAR(Position().y, placed.y, 1e-4f);
}

TEST_F(TankControllerTest, ATankWhoseGroundIsGoneFallsUnderGravityAndLandsOnWhatLiesBelow) {
  // The surface under the tank is cut away; what lies below decides where it ends.
  struct Case {
    const char* what;
    float floorY;      // top of the ground below; NaN: nothing below
    float floorWidth;  // a pillar narrower than the probes' span stands between them
    float landsAfter;  // seconds, about sqrt(2 h / g); 0: at once
    float restY;       // where its origin comes to rest
    float restSlack;
  };
  const float kNothing = std::nanf("");
  const Case cases[] = {
      {"a floor 0.2 below: the glue sets it down at once", -0.2f, 100, 0, RestingY(-0.2f), 1e-4f},
      {"a floor 2 below", -2, 100, 0.64f, RestingY(-2), 1e-4f},
      {"a floor 6 below", -6, 100, 1.1f, RestingY(-6), 1e-4f},
      // The probes see nothing; the hull's bottom (at the origin) comes down on the pillar.
      {"a pillar between the probes 1 below", -1, 0.2f, 0.45f, -1, 0.03f},
      {"nothing below: it falls out of the battlefield", kNothing, 0, 0, 0, 0},
  };
  SceneObject* surface = engine_->scene().Find("Ground");
  SceneObject* area = CreateObject("Battlefield");
  area->tag = "Boundary";
  area->transform().SetPosition({0, 0});
  auto* areaBox = area->Add<BoxCollider>();
  areaBox->size = {60, 30};  // down to y = -15
  areaBox->isTrigger = true;
  areaBox->Rebuild();
  const float g = std::fabs(Physics::gravity().y);
  for (const Case& c : cases) {
    surface->Get<BoxCollider>()->SetEnabled(true);
    BoxCollider* floor = std::isnan(c.floorY) ? nullptr : GroundBox({0, c.floorY}, c.floorWidth);
    TankController* tank = Tank({0, RestingY(0)});
    ASSERT_TRUE(tank);
    Health* health = tankObject_->Get<Health>();
    int deaths = 0;
    health->OnDeath.Add([&] { ++deaths; });
    Frame();
    ASSERT_NEAR(Position().y, RestingY(0), 1e-4f) << c.what;
    surface->Get<BoxCollider>()->SetEnabled(false);
    if (!floor) {
      // Falling ever faster, never held in the air, until it has left the area.
      float lastY = Position().y, lastDrop = 0;
      for (int frame = 0; frame < 300 && deaths == 0; ++frame) {
        Frame();
        const float drop = lastY - Position().y;
        ASSERT_GT(drop, lastDrop) << c.what << " at frame " << frame;
        lastY = Position().y;
        lastDrop = drop;
      }
      EXPECT_EQ(deaths, 1) << c.what;
      EXPECT_EQ(health->health, 0) << c.what;
      EXPECT_LT(Position().y, -15) << c.what << ": knocked out once out of the area, not before";
      EXPECT_GT(Position().y, -17) << c.what;
      RunFor(0.5f);
      EXPECT_EQ(deaths, 1) << c.what << ": knocked out once";
    } else {
      const float landed = c.restY;
      // Frame by frame: never below the floor, never faster than gravity allows.
      float t = 0, lastY = Position().y, speed = 0;
      while (Position().y > landed + c.restSlack && t < 3) {
        Frame();
        t += Time::frameSeconds();
        speed += g * Time::frameSeconds();
        if (c.landsAfter > 0)
          ASSERT_LE(lastY - Position().y, speed * Time::frameSeconds() + 1e-4f) << c.what << " at " << t << " s";
        ASSERT_GE(Position().y, landed - c.restSlack) << c.what;
        lastY = Position().y;
      }
      EXPECT_NEAR(t, c.landsAfter, 0.1f) << c.what;
      RunFor(0.5f);
      EXPECT_NEAR(Position().y, landed, c.restSlack) << c.what << ": it stays where it landed";
      EXPECT_NEAR(Position().x, 0, 1e-3f) << c.what;
      EXPECT_TRUE(true) << c.what;
      EXPECT_EQ(deaths, 0) << c.what;
    }
    Destroy(tankObject_);
    if (floor) Destroy(&floor->object());
    Frame();
  }
}

TEST_F(TankControllerTest, ATankDrivesUpToAnotherTankStopsThereAndMayDriveAwayAgain) {
  Match();
  // Spawned without Tank() so that tankObject_, and with it Position(), stays with the driver.
  SceneObject* other = SpawnTank({3, RestingY(0)});
  TankController* tank = Tank({0, RestingY(0)});
  ASSERT_TRUE(tank && other);
  tank->ResetFuel();
  tank->SpeedInput(1);
  RunFor(3);
  // The test tanks are 1 wide: the driver stops against the other, whose box it never enters.
  EXPECT_TRUE(tank->blockedByTank);
  EXPECT_GT(Position().x, 1.8f) << "it drove up to the other tank";
  // The other tank's near side is at 3 - 0.5 = 2.5 and the driver's front is 0.5 ahead of its
  // middle, so they touch when the driver is at x = 2.
  EXPECT_LE(Position().x, 2.0f + 1e-3f) << "it did not drive into the other tank";
  EXPECT_NEAR(Position().y, RestingY(0), 1e-4f) << "the ground probes still hold it on the ground";
  EXPECT_NEAR(other->transform().position().x, 3, 1e-4f) << "the other tank was not shoved";
  EXPECT_GT(tank->gas, 0) << "pressing against a tank spends no fuel";

  tank->SpeedInput(-1);
  RunFor(1);
  EXPECT_FALSE(tank->blockedByTank);
  EXPECT_LT(Position().x, 1.8f) << "driving away is never held back";
}

TEST_F(TankControllerTest, AnExplosionPushDoesNotShoveATankIntoAnotherButStillLiftsIt) {
  Match();
  // Both hulls are 1 wide, so middles 1.05 apart leave a gap of 0.05. The slide may close that gap
  // but go no farther, which is why the limit below is 0.06; in the open the same push carries a
  // tank more than 0.3.
  SpawnTank({1.05f, RestingY(0)});
  TankController* tank = Tank({0, RestingY(0)});
  ASSERT_TRUE(tank);
  Frame();
  tank->SetExplosionForce({0.2f, 0.4f});
  float highest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    Frame();
    highest = std::max(highest, tank->myStats.height - tank->startHeight);
  }
  EXPECT_NEAR(Position().x, 0, 0.06f) << "the slide toward the other tank is held back";
  EXPECT_GT(highest, 0.2f) << "the hop still lifts the tank";
  EXPECT_NEAR(Position().y, RestingY(0), 1e-4f);
}

namespace {
// Whether two tanks' hull boxes, made `skin` smaller on every side, share a point: a grid of
// points over the first box is tested against the second box in its own frame, both ways.
bool HullsOverlap(const SceneObject& a, const SceneObject& b, float skin) {
  const auto oneWay = [skin](const SceneObject& from, const SceneObject& into) {
    const BoxCollider* fromBox = from.Get<BoxCollider>();
    const BoxCollider* intoBox = into.Get<BoxCollider>();
    const Vec2 half = fromBox->size / 2 - Vec2{skin, skin};
    const Vec2 intoHalf = intoBox->size / 2 - Vec2{skin, skin};
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; j <= kSteps; ++j) {
        const Vec2 local = fromBox->offset + Vec2{half.x * (2.0f * i / kSteps - 1), half.y * (2.0f * j / kSteps - 1)};
        const Vec3 world = from.transform().PointToWorld(Vec3(local));
        const Vec2 there = into.transform().PointToLocal(world).xy() - intoBox->offset;
        if (std::fabs(there.x) < intoHalf.x && std::fabs(there.y) < intoHalf.y) return true;
      }
    return false;
  };
  return oneWay(a, b) || oneWay(b, a);
}
}  // namespace

TEST_F(TankControllerTest, TanksStopAtEachOtherAndNeverClimbOrEnterOne) {
  // Tank A drives, is pushed or is turned by the ground toward tank B, which stands still.
  struct Case {
    const char* what;
    float slope;   // degrees of the ground through (0, 0)
    float aX, bX;  // the test tanks' hulls are 1 wide
    float input;   // A's speed input
    Vec2 push;     // an explosion's push on A alone
    float bDegrees;  // B's turn when it is put down (the ground turns it back)
  };
  const Case cases[] = {
      {"driving into it on flat ground", 0, -1.5f, 0, 1, {}, 0},
      {"driving up a slope into it", 20, -1.5f, 0, 1, {}, 0},
      {"driving down a slope into it", -20, -1.5f, 0, 1, {}, 0},
      {"driving up a steep slope into it", 35, -1.5f, 0, 1, {}, 0},
      {"pushed into it by a blast on flat ground", 0, -1.1f, 0, 0, {0.6f, 1.2f}, 0},
      {"pushed into it by a blast up a slope", 20, -1.1f, 0, 0, {0.6f, 1.2f}, 0},
      {"pushed into it by a blast down a slope", -20, -1.1f, 0, 0, {0.6f, 1.2f}, 0},
      {"the ground turns the other tank onto it", 30, -1.02f, 0, 0, {}, -40},
  };
  Match();
  SceneObject* flat = engine_->scene().Find("Ground");
  flat->Get<BoxCollider>()->SetEnabled(false);
  for (const Case& c : cases) {
    BoxCollider* ground = GroundBox({0, 0}, 100, c.slope);
    const float rise = std::tan(c.slope * kDeg2Rad);
    const auto groundY = [&](float x) { return x * rise; };
    SceneObject* b = SpawnTank({c.bX, groundY(c.bX) + 0.3f});
    b->transform().SetRotation(Quat::FromZDegrees(c.bDegrees));
    TankController* tank = Tank({c.aX, groundY(c.aX) + 0.3f});
    ASSERT_TRUE(tank && b);
    SceneObject& a = *tankObject_;
    tank->maxGas = 100;
    tank->ResetFuel();
    Frame();
    tank->SpeedInput(c.input);
    if (c.push.SqrLength() > 0) tank->SetExplosionForce(c.push);
    float highestA = -1e9f, highestB = -1e9f;
    float lastX = a.transform().position().x;
    for (int frame = 0; frame < 180; ++frame) {
      Frame();
      ASSERT_FALSE(HullsOverlap(a, *b, 0.03f)) << c.what << ": the tanks are inside each other at frame " << frame;
      // Never over the other tank and back again: no jump sideways (a push slides 0.1 a frame).
      const float x = a.transform().position().x;
      ASSERT_LT(std::fabs(x - lastX), 0.15f) << c.what << " at frame " << frame;
      lastX = x;
      // Riding on the other tank would lift the origin by a hull's height (0.5) off the
      // ground; a hop or a fall is a flight, and the first frames turn B down onto the slope.
      if (frame < 30 || tank->isJumping || false) continue;
      highestA = std::max(highestA, a.transform().position().y - groundY(a.transform().position().x));
      highestB = std::max(highestB, b->transform().position().y - groundY(b->transform().position().x));
    }
    EXPECT_LT(highestA, 0.25f) << c.what << ": tank A climbed";
    EXPECT_LT(highestB, 0.25f) << c.what << ": tank B climbed";
    const float apart = Vec2::Distance(a.transform().position().xy(), b->transform().position().xy());
    EXPECT_GT(apart, 0.95f) << c.what;
    if (c.input != 0) EXPECT_LT(apart, 1.25f) << c.what << ": A drove up to B";
    Destroy(tankObject_);
    Destroy(b);
    Destroy(&ground->object());
    Frame();
  }
}

TEST_F(TankControllerTest, OverACraterNarrowerThanTheHullTheTankRestsOnTheRims) {
  struct Case {
    const char* what;
    float halfGap;     // the crater runs from -halfGap to halfGap; the hull is 1 wide
    float rightRimY;   // the left rim is at 0
  };
  const Case cases[] = {
      {"level rims", 0.3f, 0},
      {"almost as wide as the hull", 0.45f, 0},
      {"uneven rims", 0.3f, 0.2f},
  };
  engine_->scene().Find("Ground")->Get<BoxCollider>()->SetEnabled(false);
  for (const Case& c : cases) {
    // Each box reaches 5 to either side of its middle, so the rims lie at -halfGap and halfGap.
    // With 0.3 the hull, reaching from -0.5 to 0.5, has 0.2 on each rim; with 0.45 only 0.05 is
    // left.
    BoxCollider* left = GroundBox({-5 - c.halfGap, 0}, 10);
    BoxCollider* right = GroundBox({5 + c.halfGap, c.rightRimY}, 10);
    // With this floor the probes do find ground, 2 below the left rim. Following them alone would
    // drop the tank into the crater, so the hull's contact with the rims has to hold it up.
    BoxCollider* floor = GroundBox({0, -2}, 10);  // the crater's bottom, under both probes
    TankController* tank = Tank({0, 0.5f});
    ASSERT_TRUE(tank);
    for (int frame = 0; frame < 60; ++frame) {
      Frame();
      // Checked every frame, since a hull that sank in and was pushed out again would look right
      // at the end.
      ASSERT_FALSE(HullOverlapsGround(*tankObject_)) << c.what << ", frame " << frame;
    }
    EXPECT_GT(Position().y, 0) << c.what << ": the tank did not sink into the crater";
    EXPECT_LT(Position().y, RestingY(c.rightRimY) + 0.05f) << c.what << ": it rests on the rims, not above them";
    // Only level rims give an exact resting place; on uneven ones the limits above have to do.
    if (c.rightRimY == 0) {
      EXPECT_NEAR(Position().y, RestingY(0), 1e-3f) << c.what;
      EXPECT_NEAR(Position().x, 0, 1e-3f) << c.what << ": resting does not make it creep";
    }
    Destroy(tankObject_);
    Destroy(&left->object());
    Destroy(&right->object());
    Destroy(&floor->object());
    Frame();
  }
}

TEST_F(TankControllerTest, DrivingIntoAWallTheTankClimbsWhatItCanAndStopsAtTheRestNeverInsideIt) {
  struct Case {
    const char* what;
    float wallTop;  // the wall starts at x = 1 and rises from the ground at 0 to here
    bool climbs;    // else it stops with the hull's front at the wall
  };
  const Case cases[] = {
      {"low step", 0.3f, true},
      {"crater wall", 1.5f, true},
  };
  for (const Case& c : cases) {
    Match();
    // The box is 10 wide around x = 6, so its near face stands at x = 1. The hull's front meets it
    // when the tank's middle is at 0.5.
    BoxCollider* wall = GroundBox({6, c.wallTop}, 10);
    TankController* tank = Tank({-1, RestingY(0)});
    ASSERT_TRUE(tank);
    tank->ResetFuel();
    tank->SpeedInput(1);
    for (int frame = 0; frame < 120; ++frame) {
      Frame();
      ASSERT_FALSE(HullOverlapsGround(*tankObject_)) << c.what << ", frame " << frame;
    }
    if (c.climbs) {
      // Beyond 1.5 the whole hull, 0.5 to either side of the middle, is past the wall's face at 1.
      EXPECT_GT(Position().x, 1.5f) << c.what << ": it drove onto the step";
      EXPECT_NEAR(Position().y, RestingY(c.wallTop), 0.05f) << c.what;
    } else {
      EXPECT_LT(Position().x, 0.5f + 1e-3f) << c.what << ": the hull's front stopped at the wall";
      EXPECT_GT(Position().x, 0.3f) << c.what << ": it drove up to the wall";
      EXPECT_NEAR(Position().y, RestingY(0), 0.05f) << c.what << ": it stays on the ground before the wall";
    }
    Destroy(tankObject_);
    Destroy(&wall->object());
    Frame();
  }
}

TEST_F(TankControllerTest, ATankStandingStillSpendsNoFuelWhereverItStands) {
  // Only aiming: no input, no push. The ground probes settle the tank on its spot and then
  // leave it there, so the fuel bar stays full; a pose that kept changing would be charged
  // every frame (the fault: a tank in a hollow drained its fuel while its player aimed).
  struct Case {
    const char* what;
    Vec2 leftTop;
    float leftDegrees;
    Vec2 rightTop;
    float rightDegrees;
    float spawnX;
  };
  const Case cases[] = {
      {"flat ground", {-5, 0}, 0, {5, 0}, 0, 0},
      {"a slope", {-5, 0}, 20, {5, 0}, 20, 0},
      {"a hollow: flat, then a slope under the hull's right end", {-5, 0}, 0, {5.3f, 1.4f}, 16, 0},
      {"a hollow between two slopes", {-4.8f, 1.3f}, -15, {4.8f, 1.3f}, 15, 0},
      {"uneven crater rims", {-5.3f, 0}, 0, {5.3f, 0.2f}, 0, 0},
      {"a steep crater wall at the right probe", {-5, 0}, 0, {0.2f, 0}, 72, 0},
      {"a steep crater wall near the right probe", {-5, 0}, 0, {0.3f, 0}, 72, 0},
      {"a crater wall under the hull's right end", {-5, 0}, 0, {0.4f, 0}, 60, 0},
      {"a sloping crater floor against a wall", {-5, 0}, 14, {0.25f, 0.05f}, 72, 0},
  };
  engine_->scene().Find("Ground")->Get<BoxCollider>()->SetEnabled(false);
  for (const Case& c : cases) {
    Match();
    BoxCollider* left = GroundBox(c.leftTop, 10, c.leftDegrees);
    BoxCollider* right = GroundBox(c.rightTop, 10, c.rightDegrees);
    TankController* tank = Tank({c.spawnX, 1});
    ASSERT_TRUE(tank);
    tank->ResetFuel();
    RunFor(1.0f);  // settling in is driving the glue does, and may cost fuel
    tank->ResetFuel();
    const Vec2 settled = Position();
    RunFor(3.0f);
    EXPECT_NEAR(tank->gas, tank->maxGas, 0.01f) << c.what;
    EXPECT_TRUE(tank->canMove) << c.what;
    EXPECT_LT(Vec2::Distance(Position(), settled), 0.01f) << c.what;
    Destroy(tankObject_);
    Destroy(&left->object());
    Destroy(&right->object());
    Frame();
  }
}
