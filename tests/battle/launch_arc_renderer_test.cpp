// The stand-alone launch arc: from the object to where the arc returns to its height.
#include <cmath>

#include "TankTestSupport.h"
#include "battle/LaunchArcRenderer.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace {

// Puts a launch arc on an object at (2, 3) and reads the computed points back from its
// LineRenderer. Arc() keeps the object inactive until both components and the three launch values
// are in place, so the arc first wakes with its final settings. The tests then run one frame
// before they look at the line, which holds one point more than it has segments.
class LaunchArcTest : public TankTest {
 protected:
  LaunchArcRenderer* Arc(float angle, float velocity, int resolution) {
    SceneObject* o = CreateObject("Arc");
    o->SetActive(false);
    o->Add<LineRenderer>();
    auto* arc = o->Add<LaunchArcRenderer>();
    arc->angle = angle;
    arc->velocity = velocity;
    arc->resolution = resolution;
    o->transform().SetPosition({2, 3, 0});
    o->SetActive(true);
    return arc;
  }
};

}  // namespace

TEST_F(LaunchArcTest, A45DegreeArcAtSpeed10LandsAbout10Point19AwayAtTheStartHeight) {
  Physics::SetGravity({0, -9.81f});
  LaunchArcRenderer* arc = Arc(45, 10, 10);
  Frame();
  const LineRenderer& line = *arc->line;
  ASSERT_EQ(line.positionCount(), 11);
  EXPECT_NEAR(line.GetPosition(0).x, 2, 1e-5f);
  EXPECT_NEAR(line.GetPosition(0).y, 3, 1e-5f);
  // The range is v² sin 2θ / g = 100 * 1 / 9.81 = 10.19, measured from the object's own x of 2.
  EXPECT_NEAR(line.GetPosition(10).x - 2, 10.19f, 0.01f);
  EXPECT_NEAR(line.GetPosition(10).y, 3, 1e-3f);
  // The top of the arc: v² sin²θ / 2g above the start, half-way along.
  EXPECT_NEAR(line.GetPosition(5).y - 3, 100 * 0.5f / (2 * 9.81f), 1e-3f);
}

TEST_F(LaunchArcTest, AStillLaunchLeavesTheLineAloneAndAResolutionBelowOneDrawsOneSegment) {
  LaunchArcRenderer* still = Arc(45, 0, 10);
  Frame();
  EXPECT_EQ(still->line->positionCount(), 11);
  EXPECT_EQ(still->line->GetPosition(10), Vec3{}) << "no points computed for a speed of 0";

  LogCapture log;
  LaunchArcRenderer* coarse = Arc(30, 5, 0);
  Frame();
  EXPECT_EQ(coarse->line->positionCount(), 2);
  EXPECT_TRUE(std::isfinite(coarse->line->GetPosition(1).x));
  EXPECT_TRUE(log.Contains("resolution"));
}
