// Polygon colliders: concave outlines with holes as static chain loops and as convex pieces on
// bodies, bad paths, fast destroy-and-add cycles, and outlines asked of the outline provider.
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/shape/PathGeometry.h"
#include "physics_test_support.h"

namespace engine::physics_test {
namespace {

using Paths = std::vector<std::vector<Vec2>>;

// A 10 x 10 square with a 4 x 4 hole in the middle; the hole winds the same way as the
// outside (nesting, not winding, makes it a hole).
Paths SquareWithHole() {
  return {{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}};
}

// Where a ball's centre may be (allowing the few centimetres contacts may sink in).
bool InHole(Vec2 p) { return std::fabs(p.x) < 2.05f && std::fabs(p.y) < 2.05f; }
bool Outside(Vec2 p) { return std::fabs(p.x) > 4.95f || std::fabs(p.y) > 4.95f; }

struct HoleCase {
  const char* name;
  BodyType ringType;
  Vec2 start, velocity;
  bool endsInHole;  // else outside the square
};

class HoledPolygonTest : public PhysicsTest, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(HoledPolygonTest, BallNeverEndsInsideTheMaterial) {
  const HoleCase& c = GetParam();
  Physics::SetGravity({0, 0});
  SceneObject* ring = Make("Ring", {0, 0});
  if (c.ringType != BodyType::Static) {
    auto* body = ring->Add<Body2D>();
    body->SetBodyType(c.ringType);
    body->SetMass(1000);  // barely moved by the ball
  }
  auto* polygon = ring->Add<PolygonCollider>();
  polygon->SetPaths(SquareWithHole());
  ASSERT_FALSE(polygon->fixtures().empty());

  Body2D* ball = Ball("Ball", c.start);
  ball->SetCollisionDetection(CollisionDetectionMode::Continuous);  // fast against a moving body
  ball->SetVelocity(c.velocity);
  for (int frame = 0; frame < 120; ++frame) {
    Run(1);
    const Vec2 p = ball->position() - ring->transform().position().xy();
    ASSERT_TRUE(InHole(p) || Outside(p)) << "frame " << frame << " at (" << p.x << ", " << p.y << ")";
  }
  const Vec2 p = ball->position() - ring->transform().position().xy();
  EXPECT_EQ(InHole(p), c.endsInHole) << "(" << p.x << ", " << p.y << ")";
}

std::vector<HoleCase> HoleCases() {
  std::vector<HoleCase> cases;
  const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (BodyType type : {BodyType::Static, BodyType::Dynamic}) {
    for (Vec2 d : directions) {
      cases.push_back({"", type, {0, 0}, d * 15, true});        // from inside the hole outwards
      cases.push_back({"", type, -d * 8, d * 15, false});       // from outside inwards
      cases.push_back({"", type, -d * 8 + Vec2(d.y, d.x) * 4.9f, d * 15, false});  // grazing a corner
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FromEverySide, HoledPolygonTest, ::testing::ValuesIn(HoleCases()));

TEST_F(PhysicsTest, BallDroppedIntoAHoleStaysThereAndOneDroppedOnTopRestsOnTop) {
  SceneObject* ring = Make("Ring", {0, 0});
  ring->Add<PolygonCollider>()->SetPaths(SquareWithHole());
  Body2D* inHole = Ball("In hole", {0.5f, 1});
  Body2D* onTop = Ball("On top", {0.5f, 8});
  Run(150);
  EXPECT_NEAR(inHole->position().y, -2 + 0.25f, 0.03f);
  EXPECT_NEAR(onTop->position().y, 5 + 0.25f, 0.03f);
  EXPECT_TRUE(inHole->IsSleeping());
  EXPECT_TRUE(onTop->IsSleeping());
}

// A retraced outline that changed in one place: the loops that came out the same keep their
// fixtures (and a ball resting on one stays at rest on it), the changed one is rebuilt and
// collides as it is now; a change of the fixture settings rebuilds every loop.
TEST_F(PhysicsTest, ChangedPathsRebuildOnlyTheLoopsThatChanged) {
  SceneObject* ground = Make("Ground", {0, 0});
  auto* polygon = ground->Add<PolygonCollider>();
  const std::vector<Vec2> left = {{-10, -1}, {-2, -1}, {-2, 0}, {-10, 0}};
  const std::vector<Vec2> right = {{2, -1}, {10, -1}, {10, 0}, {2, 0}};
  polygon->SetPaths({left, right});
  ASSERT_EQ(polygon->fixtures().size(), 2u);
  Body2D* resting = Ball("Resting", {-6, 0.6f});
  Body2D* falling = Ball("Falling", {6, 3});
  Run(120);
  ASSERT_TRUE(resting->IsSleeping());
  EXPECT_NEAR(falling->position().y, 0.25f, 0.03f);
  // Fixtures are told apart by a mark a rebuilt one would not carry (a freed fixture's
  // memory may well hold the next one).
  constexpr float kMark = 0.123f;
  const auto leftBlock = [&] {
    for (b2Fixture* f : polygon->fixtures())
      if (f->GetAABB(0).lowerBound.x < -5) return f;
    return static_cast<b2Fixture*>(nullptr);
  };
  ASSERT_NE(leftBlock(), nullptr);
  leftBlock()->SetFriction(kMark);

  // The right block is lowered by a crater's depth.
  polygon->SetPaths({left, {{2, -1}, {10, -1}, {10, -0.5f}, {2, -0.5f}}});
  ASSERT_EQ(polygon->fixtures().size(), 2u);
  ASSERT_NE(leftBlock(), nullptr);
  EXPECT_FLOAT_EQ(leftBlock()->GetFriction(), kMark);
  Run(120);
  EXPECT_NEAR(falling->position().y, -0.5f + 0.25f, 0.03f);
  EXPECT_NEAR(resting->position().y, 0.25f, 0.03f);
  EXPECT_TRUE(resting->IsSleeping());

  polygon->friction = 0.9f;
  polygon->SetPaths({left, right});
  EXPECT_EQ(polygon->fixtures().size(), 2u);
  for (const b2Fixture* f : polygon->fixtures()) EXPECT_FLOAT_EQ(f->GetFriction(), 0.9f);
}

TEST_F(PhysicsTest, DynamicHoledPolygonFallsAsOneBodyAndLandsFlat) {
  StaticBox("Floor", {0, -10.5f}, {40, 1});  // top at y = -10
  SceneObject* ring = Make("Ring", {0, 0});
  auto* body = ring->Add<Body2D>();
  body->SetUseAutoMass(true);
  ring->Add<PolygonCollider>()->SetPaths(SquareWithHole());
  EXPECT_NEAR(body->mass(), 100 - 16, 0.01f);  // area times the default density 1
  EXPECT_NEAR(body->centerOfMass().x, 0, 1e-3f);
  Run(200);
  EXPECT_NEAR(ring->transform().position().y, -5, 0.05f);
  EXPECT_NEAR(body->rotation(), 0, 0.5f);
}

TEST_F(PhysicsTest, DegeneratePathsAreSkippedWithAWarningAndTheRestBuilds) {
  LogCapture log;
  SceneObject* ground = Make("Ground", {0, 0});
  auto* polygon = ground->Add<PolygonCollider>();
  const float nan = std::nanf("");
  polygon->SetPaths({{{0, 0}, {1, 0}},                          // two corners
                     {{0, 0}, {1, 1}, {2, 2}, {3, 3}},          // a line
                     {{0, 0}, {0, 0}, {0, 0}},                  // one point thrice
                     {{0, 0}, {1e30f, 0}, {0, 1e30f}},          // out of any reasonable range
                     {{-10, -1}, {10, -1}, {nan, nan}, {10, 0}, {-10, 0}}});  // fine but for one corner
  EXPECT_GE(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("skipped 4 of 5 paths"));
  const RayHit hit = Physics::CastRay({0, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);

  Body2D* ball = Ball("Ball", {0, 2});
  Run(100);
  EXPECT_NEAR(ball->position().y, 0.25f, 0.03f);

  // Nothing usable at all: no fixtures, and still no crash, on a dynamic body too.
  log.Clear();
  polygon->SetPaths({{{0, 0}, {1, 0}}});
  EXPECT_TRUE(polygon->fixtures().empty());
  auto* body = ground->Add<Body2D>();
  EXPECT_TRUE(polygon->fixtures().empty());
  EXPECT_GE(log.Count(LogLevel::Warning), 2);
  Run(10);
  EXPECT_TRUE(body->box2dBody() != nullptr);
}

TEST_F(PhysicsTest, PathAccessorsKeepTheirBoundsAndRebuild) {
  LogCapture log;
  SceneObject* o = Make("Poly", {0, 0});
  auto* polygon = o->Add<PolygonCollider>();
  polygon->SetPathCount(2);
  polygon->SetPath(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_TRUE(polygon->GetPath(1).empty());
  EXPECT_TRUE(polygon->OverlapPoint({0.5f, 0.5f}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // a path not written yet is not degenerate

  polygon->SetPath(5, {{0, 0}});
  EXPECT_TRUE(polygon->GetPath(-1).empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  polygon->SetPath(1, {{2, 0}, {3, 0}, {3, 1}, {2, 1}});
  EXPECT_TRUE(polygon->OverlapPoint({2.5f, 0.5f}));
  EXPECT_EQ(polygon->totalPointCount(), 8);
  polygon->SetPathCount(1);
  EXPECT_FALSE(polygon->OverlapPoint({2.5f, 0.5f}));
  EXPECT_EQ(polygon->points().size(), 4u);
}

TEST_F(PhysicsTest, DestroyingAndAddingPolygonCollidersLeavesNothingBehind) {
  SceneObject* terrain = Make("Terrain", {0, 0});
  SceneObject* piece = Make("Piece", {20, 0});
  piece->Add<Body2D>()->SetGravityFactor(0);
  const Paths outline = SquareWithHole();
  terrain->Add<PolygonCollider>()->SetPaths(outline);
  piece->Add<PolygonCollider>()->SetPaths(outline);
  Run(1);
  const int fixtures = FixtureCount();
  const int bodies = BodyCount();

  for (int round = 0; round < 40; ++round) {
    for (SceneObject* o : {terrain, piece}) {
      PolygonCollider* old = o->Get<PolygonCollider>();
      Destroy(old);
      EXPECT_TRUE(old->alive());  // until the end of the frame
    }
    Run(1);
    ASSERT_EQ(terrain->Get<PolygonCollider>(), nullptr);
    EXPECT_FALSE(Physics::CastRay({0, 10}, {0, -1}, 20));
    EXPECT_EQ(FixtureCount(), 0);
    for (SceneObject* o : {terrain, piece}) {
      auto* fresh = o->Add<PolygonCollider>();
      fresh->SetPaths(outline);
    }
    EXPECT_EQ(piece->Get<PolygonCollider>()->attachedBody(), piece->Get<Body2D>());
    EXPECT_TRUE(Physics::CastRay({0, 10}, {0, -1}, 20));
    EXPECT_TRUE(Physics::CastRay({20, 10}, {0, -1}, 20));
    Run(1);
    ASSERT_EQ(FixtureCount(), fixtures);
    ASSERT_EQ(BodyCount(), bodies);
  }
}

// Installs an outline provider for one test.
class ProviderOverride {
 public:
  explicit ProviderOverride(PolygonCollider::OutlineProvider p) : previous_(PolygonCollider::SetOutlineProvider(std::move(p))) {}
  ~ProviderOverride() { PolygonCollider::SetOutlineProvider(std::move(previous_)); }

 private:
  PolygonCollider::OutlineProvider previous_;
};

TEST_F(PhysicsTest, NewPolygonColliderTakesItsOutlineFromTheProvider) {
  int calls = 0;
  Paths answer;
  bool answers = true;
  ProviderOverride provider([&](SceneObject& o, Paths& paths, float& halfWidth) {
    ++calls;
    paths = answer;
    halfWidth = 2;
    return answers && o.name != "silent";
  });

  answer = {{{0, 0}, {3, 0}, {3, 1}}};
  auto* traced = Make("traced", {0, 0})->Add<PolygonCollider>();
  EXPECT_EQ(traced->paths(), answer);

  // Nothing opaque: the fallback pentagon, scaled by the reported half width.
  answer.clear();
  auto* empty = Make("empty", {0, 0})->Add<PolygonCollider>();
  ASSERT_EQ(empty->pathCount(), 1);
  ASSERT_EQ(empty->points().size(), 5u);
  EXPECT_NEAR(empty->points()[0].x, 0, 1e-6f);
  EXPECT_NEAR(empty->points()[0].y, 2, 1e-6f);
  EXPECT_NEAR(empty->points()[1].x / 2, -0.9510565f, 1e-6f);
  EXPECT_NEAR(empty->points()[1].y / 2, 0.309017f, 1e-6f);
  EXPECT_GT(SignedArea(empty->points()), 0);  // counter-clockwise

  // No answer: the unit pentagon.
  auto* silent = Make("silent", {0, 0})->Add<PolygonCollider>();
  EXPECT_EQ(silent->points(), PolygonCollider::FallbackPentagon(1));

  // Paths given before creation (data, copies) are kept and the provider is not asked.
  const int before = calls;
  auto loose = SceneObject::New("given");
  loose->Add<PolygonCollider>()->SetPaths({{{0, 0}, {1, 0}, {0, 1}}});
  engine_->scene().Adopt(loose);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(loose->Get<PolygonCollider>()->pathCount(), 1);
  EXPECT_TRUE(Physics::OverlapPoint({0.2f, 0.2f}));
}

}  // namespace
}  // namespace engine::physics_test
