// Ray casts and overlap queries: nearest hits, layer masks, triggers, containment.
#include "physics_test_support.h"

namespace engine::physics_test {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Three walls across the +x axis, on different layers, and a trigger in front of them.
    near_ = StaticBox("Near", {3, 0}, {1, 4});
    near_->object().layer = Layers::Find("Tank");
    middle_ = StaticBox("Middle", {6, 0}, {1, 4});
    middle_->object().layer = Layers::Find("Ground");
    far_ = StaticBox("Far", {9, 0}, {1, 4});
    far_->object().layer = Layers::Find("Ground");
    area_ = StaticBox("Area", {1, 0}, {1, 4});
    area_->isTrigger = true;
    area_->Rebuild();
  }
  BoxCollider *near_, *middle_, *far_, *area_;
};

TEST_F(QueryTest, CastRayReturnsTheNearestHitOnTheMaskedLayers) {
  struct Case {
    int mask;
    bool triggers;
    const char* expected;  // null: no hit
    float x;
  };
  const Case cases[] = {
      {kAllLayers, false, "Near", 2.5f},
      {Layers::Mask({"Ground"}), false, "Middle", 5.5f},
      {Layers::Mask({"Tank", "Ground"}), false, "Near", 2.5f},
      {Layers::Mask({"Debris"}), false, nullptr, 0},
      {kAllLayers, true, "Area", 0.5f},  // triggers only when asked
  };
  for (const Case& c : cases) {
    const RayHit hit = Physics::CastRay({0, 0}, {1, 0}, 20, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit) << "mask " << c.mask;
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    ASSERT_TRUE(hit) << "mask " << c.mask;
    EXPECT_EQ(hit.collider->object().name, c.expected);
    EXPECT_NEAR(hit.point.x, c.x, 1e-3f);
    EXPECT_NEAR(hit.distance, c.x, 1e-3f);
    EXPECT_NEAR(hit.fraction, c.x / 20, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
  }
}

TEST_F(QueryTest, CastRayStopsAtItsLengthAndNeedsADirection) {
  EXPECT_FALSE(Physics::CastRay({0, 0}, {1, 0}, 2));
  EXPECT_TRUE(Physics::CastRay({0, 0}, {5, 0}, 2.6f));  // the direction's length does not matter
  EXPECT_FALSE(Physics::CastRay({0, 0}, {0, 0}, 10));
  EXPECT_FALSE(Physics::CastRay({0, 0}, {1, 0}, 0));
  EXPECT_FALSE(Physics::CastRay({std::nanf(""), 0}, {1, 0}, 10));
  // Unbounded: still the nearest hit, precisely placed even far away.
  far_->transform().SetPosition({5000, 0, 0});
  near_->SetEnabled(false);
  middle_->SetEnabled(false);
  Run(1);
  const RayHit hit = Physics::CastRay({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, far_);
  EXPECT_NEAR(hit.point.x, 4999.5f, 0.01f);
}

TEST_F(QueryTest, CastRayAllListsEachColliderOnceNearestFirst) {
  const std::vector<RayHit> hits = Physics::CastRayAll({0, 0}, {1, 0}, 20);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, near_);
  EXPECT_EQ(hits[1].collider, middle_);
  EXPECT_EQ(hits[2].collider, far_);
  EXPECT_NEAR(hits[2].point.x, 8.5f, 1e-3f);  // the entry, not the exit
  EXPECT_EQ(Physics::CastRayAll({0, 0}, {1, 0}, 20, Layers::Mask({"Ground"})).size(), 2u);
}

TEST_F(QueryTest, CastRayReportsTheBodyOfTheHitCollider) {
  Body2D* ball = Ball("Ball", {0, 5});
  const RayHit hit = Physics::CastRay({0, 10}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.body, ball);
  EXPECT_EQ(hit.collider, ball->object().Get<CircleCollider>());
  // A body that is not simulated is not found.
  ball->SetSimulated(false);
  EXPECT_FALSE(Physics::CastRay({0, 10}, {0, -1}, 10));
}

TEST_F(QueryTest, OverlapQueriesFindShapesTheyTouch) {
  EXPECT_EQ(Physics::OverlapPoint({3.2f, 1.9f}), near_);
  EXPECT_EQ(Physics::OverlapPoint({4, 0}), nullptr);
  EXPECT_EQ(Physics::OverlapPoint({1, 0}), nullptr);
  EXPECT_EQ(Physics::OverlapPoint({1, 0}, kAllLayers, true), area_);

  EXPECT_EQ(Physics::OverlapCircle({4.5f, 0}, 0.9f), nullptr);
  EXPECT_EQ(Physics::OverlapCircleAll({4.5f, 0}, 1.1f).size(), 2u);  // Near and Middle
  EXPECT_EQ(Physics::OverlapCircleAll({4.5f, 0}, 1.1f, Layers::Mask({"Ground"})).size(), 1u);

  // A thin box between Near and Middle touches both only when turned.
  EXPECT_EQ(Physics::OverlapBoxAll({4.5f, 0}, {1.8f, 0.2f}, 90).size(), 0u);
  EXPECT_EQ(Physics::OverlapBoxAll({4.5f, 0}, {1.8f, 0.2f}, 0).size(), 0u);
  EXPECT_EQ(Physics::OverlapBoxAll({4.5f, 0}, {2.2f, 0.2f}, 0).size(), 2u);
  EXPECT_EQ(Physics::OverlapBoxAll({4.5f, 0}, {2.2f, 0.2f}, 90).size(), 0u);
}

TEST_F(QueryTest, OverlapColliderCountsContainmentInsideStaticPolygons) {
  SceneObject* ground = Make("Ground", {0, -20});
  auto* terrain = ground->Add<PolygonCollider>();
  // A wide slab with a cave in the middle.
  terrain->SetPaths({{{-30, -10}, {30, -10}, {30, 10}, {-30, 10}}, {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}});

  SceneObject* probe = Make("Probe", {15, -20});  // deep inside the slab, far from its edges
  auto* circle = probe->Add<CircleCollider>();
  circle->isTrigger = true;
  circle->Rebuild();
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapCollider(*circle, found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], terrain);
  EXPECT_EQ(Physics::OverlapCircle({15, -20}, 0.5f), terrain);
  EXPECT_EQ(Physics::OverlapPoint({-25, -25}), terrain);

  // In the cave it touches nothing.
  probe->transform().SetPosition({0, -20, 0});
  Run(1);
  EXPECT_EQ(Physics::OverlapCollider(*circle, found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(Physics::OverlapPoint({0, -20}), nullptr);
  // Straddling the cave's wall it does.
  probe->transform().SetPosition({2, -20, 0});
  Run(1);
  EXPECT_EQ(Physics::OverlapCollider(*circle, found), 1);
}

TEST_F(PhysicsTest, GravityIsAWorldSettingKeptAcrossScenes) {
  EXPECT_EQ(Physics::gravity(), Vec2(0, -9.81f));
  Physics::SetGravity({0, 0});
  Body2D* ball = Ball("Ball", {0, 0});
  Run(20);
  EXPECT_EQ(ball->position(), Vec2(0, 0));
  engine_->SetScene(std::make_unique<Scene>("Next"));
  EXPECT_EQ(world_->gravity(), Vec2(0, 0));
  Physics::SetGravity({1, 0});
  Body2D* next = Ball("Next", {0, 0});
  Run(50);  // one second
  EXPECT_NEAR(next->position().x, 0.5f, 0.03f);
  EXPECT_NEAR(next->velocity().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::physics_test
