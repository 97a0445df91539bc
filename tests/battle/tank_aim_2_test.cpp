// The trajectory dots: shown only while the launch speed exceeds the draw bound, placed
// along the drag-free path under gravity, hidden with their object when the tank is gone.
#include "TankTestSupport.h"
#include "battle/TankAim.h"
#include "battle/TankAim_2.h"
#include "battle/TankParts.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Hangs four dots under a TankAim_2 object that reads its launch from a real tank's TankAim and
// fire point. The object stays inactive until its dots, spacing and references are set, because it
// counts and hides the dots when it wakes. The tests then change angle and power on the aim
// directly and run frames, after which the drawer has decided whether to show the dots and where
// they stand.
class TankAim2Test : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    Match(GameManager::State::Player);
    tank_ = SpawnTank({0, 0});
    ASSERT_TRUE(tank_);
    aim_ = tank_->Get<TankAim>();

    SceneObject* dotsObject = CreateObject("Dots");
    dotsObject->SetActive(false);
    drawer_ = dotsObject->Add<TankAim_2>();
    for (int i = 0; i < 4; ++i)
      drawer_->dots.push_back(Ref<Transform>(&CreateObject("Dot", &dotsObject->transform())->transform()));
    drawer_->dotSeparation = 2;
    drawer_->dotShift = 1;
    drawer_->target = Ref<TankAim>(aim_);
    drawer_->ballPos = tank_->Get<TankParts>()->firePoint;
    dotsObject->SetActive(true);
  }
  int ShownDots() const {
    int shown = 0;
    for (const auto& dot : drawer_->dots) shown += dot->object().activeSelf() ? 1 : 0;
    return shown;
  }
  // Aims straight right with a launch speed of `power` × 16.
  void SetPower(float power) {
    aim_->aim->SetRotation(Quat::Identity());
    aim_->power = power;
  }

  SceneObject* tank_ = nullptr;
  TankAim* aim_ = nullptr;
  TankAim_2* drawer_ = nullptr;
};

}  // namespace

TEST_F(TankAim2Test, DotsShowOnlyWhileTheLaunchSpeedExceedsTheDrawBound) {
  EXPECT_EQ(drawer_->numberOfDots, 4);
  EXPECT_EQ(ShownDots(), 0) << "hidden from the start";

  struct Step {
    const char* what;
    float power;  // launch speed is power × 16; the bound is 10
    int expectedShown;
  };
  // The order matters, since the result at exactly 10 depends on the step before. Hidden dots need
  // a speed above the bound to appear, and shown dots need one below it to vanish. So 0.625 * 16 =
  // 10 gives 0 dots the first time and 4 the second.
  const Step steps[] = {
      {"below the bound", 0.5f, 0},
      {"exactly at the bound while hidden", 10.0f / 16, 0},
      {"above the bound", 1, 4},
      {"exactly at the bound while shown", 10.0f / 16, 4},
      {"below again", 0.1f, 0},
  };
  for (const Step& s : steps) {
    SetPower(s.power);
    Frame();
    EXPECT_EQ(ShownDots(), s.expectedShown) << s.what;
    EXPECT_EQ(drawer_->draw, s.expectedShown > 0) << s.what;
  }
}

TEST_F(TankAim2Test, DotIStandsWhereTheRocketIsAfterItsNumberOfPhysicsSteps) {
  aim_->aim->SetRotation(Quat::FromZDegrees(30));
  aim_->power = 2;
  Frame();  // shows the dots
  Frame();  // places them
  ASSERT_TRUE(drawer_->draw);
  const Vec2 launch = aim_->aim->right().xy() * (2.0f * 16);
  const Vec3 start = drawer_->ballPos->position();
  const float g = Physics::gravity().y;
  ASSERT_FLOAT_EQ(Time::fixedStepSeconds(), 0.02f);
  struct Case {
    int dot;
    float t;
  };
  // Dot i stands at (dotSeparation * i + dotShift) physics steps of 0.02 s. With 2 and 1 this is 1
  // step = 0.02 s for dot 0, 3 steps = 0.06 s for dot 1 and 7 steps = 0.14 s for dot 3.
  for (const Case& c : {Case{0, 0.02f}, Case{1, 0.06f}, Case{3, 0.14f}}) {
    const Vec3 p = drawer_->dots[c.dot]->position();
    EXPECT_NEAR(p.x, start.x + launch.x * c.t, 1e-4f) << "dot " << c.dot;
    EXPECT_NEAR(p.y, start.y + launch.y * c.t + 0.5f * g * c.t * c.t, 1e-4f) << "dot " << c.dot;
  }
  // After a full pass x1 and y1 hold the place of the last dot.
  EXPECT_FLOAT_EQ(drawer_->x1, drawer_->dots[3]->position().x);
  EXPECT_FLOAT_EQ(drawer_->y1, drawer_->dots[3]->position().y);
}

TEST_F(TankAim2Test, TheDotsObjectHidesItselfWhenThePlayersTankIsGone) {
  Destroy(tank_);
  // The first frame completes the removal of the tank, and the second gives the drawer a frame in
  // which its target is gone.
  Frame();
  Frame();
  EXPECT_FALSE(drawer_->object().activeSelf());
}

TEST_F(TankAim2Test, TheWholeRowFollowsThePathThroughGroundAndTanksAlike) {
  // The preview is the path under gravity alone: nothing in the way shortens it or marks
  // where the shot would land (finding that is the player's part).
  struct Case {
    const char* what;
    bool tank;  // else a wall of ground
  };
  for (const Case& c : {Case{"ground", false}, Case{"a tank", true}}) {
    SetPower(1);  // straight right at 16: the dots stand about 0.32, 0.96, 1.6 and 2.24 ahead
    Frame();
    ASSERT_EQ(ShownDots(), 4) << c.what;
    const Vec3 fire = drawer_->ballPos->position();
    // An obstacle whose near face stands 1.3 ahead of the fire point, between dots 1 and 2.
    SceneObject* obstacle = nullptr;
    if (c.tank) obstacle = SpawnTank({fire.x + 1.8f, fire.y - 0.25f});
    else obstacle = &GroundBox({fire.x + 1.4f, fire.y + 1}, 0.2f)->object();
    ASSERT_TRUE(obstacle);
    Frame();
    EXPECT_EQ(ShownDots(), 4) << c.what << ": every dot is shown";
    EXPECT_NEAR(drawer_->dots[3]->position().x, fire.x + 16 * 0.14f, 1e-3f) << c.what << ": the last dot is on the path";
    Destroy(obstacle);
    Frame();
  }
}
