// Collision and trigger notices: once per collider pair, after the step, to both objects.
#include <cmath>

#include "physics_test_support.h"

namespace engine::physics_test {
namespace {

// A wide static terrain outline, its top at y = 0: flat over x in -3..3, bumpy (many chain
// edges) beyond.
PolygonCollider* Terrain(SceneObject* o) {
  auto* p = o->Add<PolygonCollider>();
  std::vector<Vec2> outline = {{-20, -5}, {20, -5}, {20, 0}};
  // Runs from right to left, which keeps the outline counter-clockwise. Beyond the flat part,
  // multiples of 3 stay at 0 and the rest rise to 0.05: x = 4 gives 0.05, x = 6 gives 0. Negative
  // x works too, since -4 % 3 is -1, which is also not 0.
  for (int x = 19; x >= -19; --x) outline.push_back({float(x), std::abs(x) <= 3 ? 0.0f : 0.05f * float(x % 3 != 0)});
  // RebuildingTheGroundUnderARestingBallReportsNothing lowers this point through back(), so it
  // must stay last and far from the ball.
  outline.push_back({-20, 0});
  p->SetPoints(outline);
  return p;
}

// Several fixtures meeting several edges can make many Box2D contacts in one step. They must be
// gathered into one notice per collider pair, even though the rocket is destroyed by the hit.
TEST_F(PhysicsTest, FastRocketHittingStaticGroundGivesExactlyOneCollisionEnter) {
  SceneObject* ground = Make("Ground", {0, 0});
  Terrain(ground);
  auto* groundNotices = ground->Add<NoticeRecorder>();

  // Aimed at the corner where the flat part meets the bumps: two chain edges at once.
  SceneObject* rocket = Make("Rocket", {3, 3});
  auto* body = rocket->Add<Body2D>();
  body->SetCollisionDetection(CollisionDetectionMode::Continuous);
  auto* capsule = rocket->Add<CapsuleCollider>();  // three fixtures
  capsule->size = {0.2f, 0.6f};
  capsule->Rebuild();
  // A Ref keeps the recorder readable after the rocket is gone; the ground survives, so a plain
  // pointer does for its recorder.
  Ref<NoticeRecorder> rocketNotices = rocket->Add<NoticeRecorder>();
  rocketNotices->destroyOnCollision = true;
  body->SetVelocity({0, -40});

  Run(30);
  EXPECT_FALSE(rocket->alive());
  EXPECT_EQ(rocketNotices->Count("collision enter"), 1);
  EXPECT_EQ(groundNotices->Count("collision enter", "Rocket"), 1);
  const auto* hit = rocketNotices->First("collision enter");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->other, "Ground");
  EXPECT_EQ(hit->collision.collider, ground->Get<PolygonCollider>());
  // The collider and body fields describe the other side, and the ground has no Body2D. The two
  // own fields below describe the receiver.
  EXPECT_EQ(hit->collision.body, nullptr);
  EXPECT_EQ(hit->collision.ownBody, body);
  EXPECT_EQ(hit->collision.ownCollider, capsule);
  ASSERT_FALSE(hit->collision.contacts.empty());
  // The tolerance leaves room for the 0.05 bumps beside the corner.
  EXPECT_NEAR(hit->collision.contacts[0].point.y, 0.0f, 0.1f);
  EXPECT_GT(hit->collision.normal.y, 0.9f);  // from the ground towards the rocket
  // This is the speed of approach, about -40 - 0, and not what remains once the contact has been
  // solved.
  EXPECT_LT(hit->collision.relativeVelocity.y, -30);  // it came down fast
  // The ground sees the opposite normal.
  EXPECT_LT(groundNotices->First("collision enter")->collision.normal.y, -0.9f);
}

TEST_F(PhysicsTest, NoticesArriveAfterTheStepThatMadeThem) {
  StaticBox("Floor", {0, -0.5f}, {10, 1});
  // With a radius of 0.25 the ball starts 0.05 deep in the floor, yet nothing may be reported
  // before the first step.
  Body2D* ball = Ball("Ball", {0, 0.2f});  // touching at once
  auto* notices = ball->object().Add<NoticeRecorder>();
  EXPECT_TRUE(notices->entries.empty());
  Run(1);
  EXPECT_EQ(notices->Count("collision enter", "Floor"), 1);
}

// Box2D makes no contact between two static bodies, so the pair with the ground must be found
// another way than the pair with the tank. Both have to come out as the same kind of notice.
TEST_F(PhysicsTest, StaticTriggerReportsBothStaticGroundAndADynamicBody) {
  StaticBox("Ground", {0, -1}, {20, 2});  // top at y = 0
  Body2D* tank = Ball("Tank", {1, 0.25f});
  tank->SetGravityFactor(0);

  // An explosion's area placed without a body, overlapping both.
  SceneObject* explosion = Make("Explosion", {0, 0});
  auto* area = explosion->Add<CircleCollider>();
  area->isTrigger = true;
  area->radius = 2;
  area->Rebuild();
  auto* notices = explosion->Add<NoticeRecorder>();
  auto* tankNotices = tank->object().Add<NoticeRecorder>();

  Run(1);
  EXPECT_EQ(notices->Count("trigger enter", "Ground"), 1);
  EXPECT_EQ(notices->Count("trigger enter", "Tank"), 1);
  EXPECT_EQ(tankNotices->Count("trigger enter", "Explosion"), 1);
  Run(5);  // still overlapping: nothing new
  // Counts notices of every kind, so a repeated enter or a stray exit would show as well.
  EXPECT_EQ(notices->entries.size(), 2u);
}

TEST_F(PhysicsTest, TriggerWhollyInsideStaticPolygonNoticesIt) {
  SceneObject* ground = Make("Ground", {0, 0});
  ground->Add<PolygonCollider>()->SetPoints({{-50, -50}, {50, -50}, {50, 0}, {-50, 0}});
  // The circle is 25 units from the top and bottom edges and crosses no part of the outline, so
  // containment alone must count as overlap.
  SceneObject* probe = Make("Probe", {0, -25});  // far from every edge
  auto* area = probe->Add<CircleCollider>();
  area->isTrigger = true;
  area->Rebuild();
  auto* notices = probe->Add<NoticeRecorder>();
  Run(1);
  EXPECT_EQ(notices->Count("trigger enter", "Ground"), 1);
}

TEST_F(PhysicsTest, StaticTriggersDoNotReportEachOther) {
  for (const char* name : {"Boundary", "Explosion"}) {
    // Both boxes cover the same square, so the silence comes from the rule for static triggers and
    // not from distance.
    auto* box = StaticBox(name, {0, 0}, {4, 4});
    box->isTrigger = true;
    box->Rebuild();
  }
  auto* notices = engine_->scene().Find("Explosion")->Add<NoticeRecorder>();
  Run(2);
  EXPECT_TRUE(notices->entries.empty());
}

TEST_F(PhysicsTest, BodyLeavingATriggerReportsOneEnterAndOneExit) {
  auto* area = StaticBox("Area", {0, 0}, {2, 2});
  area->isTrigger = true;
  area->Rebuild();
  auto* areaNotices = area->object().Add<NoticeRecorder>();
  Body2D* ball = Ball("Ball", {-3, 0});
  ball->SetGravityFactor(0);
  // The ball overlaps the area while its centre is between x = -1.25 and 1.25. To pass the final
  // check it must travel more than 6 units from x = -3, well clear of the far side.
  ball->SetVelocity({10, 0});
  auto* ballNotices = ball->object().Add<NoticeRecorder>();

  Run(60);
  EXPECT_EQ(areaNotices->Count("trigger enter", "Ball"), 1);
  EXPECT_EQ(areaNotices->Count("trigger exit", "Ball"), 1);
  EXPECT_EQ(ballNotices->Count("trigger enter", "Area"), 1);
  EXPECT_EQ(ballNotices->Count("trigger exit", "Area"), 1);
  EXPECT_GT(ball->position().x, 3);  // triggers do not stop anything
}

TEST_F(PhysicsTest, DisablingOrDestroyingAColliderEndsItsPairsOnce) {
  auto* area = StaticBox("Area", {0, 0}, {4, 4});
  area->isTrigger = true;
  area->Rebuild();
  auto* notices = area->object().Add<NoticeRecorder>();
  Body2D* a = Ball("A", {-1, 0});
  Body2D* b = Ball("B", {1, 0});
  a->SetGravityFactor(0);
  b->SetGravityFactor(0);
  Run(1);
  ASSERT_EQ(notices->Count("trigger enter"), 2);

  // Two ways of ending a pair are tried in the same frame. B's exit must still carry its name
  // although the object is being destroyed, and the extra steps would reveal an exit sent twice.
  a->object().Get<CircleCollider>()->SetEnabled(false);
  Destroy(&b->object());
  Run(3);
  EXPECT_EQ(notices->Count("trigger exit", "A"), 1);
  EXPECT_EQ(notices->Count("trigger exit", "B"), 1);
  // Enabling again is a new enter.
  a->object().Get<CircleCollider>()->SetEnabled(true);
  Run(2);
  // The count covers the whole test: the first enter plus the new one.
  EXPECT_EQ(notices->Count("trigger enter", "A"), 2);
}

TEST_F(PhysicsTest, StaticTriggerLosesAStaticColliderWhenEitherGoes) {
  StaticBox("Ground", {0, 0}, {4, 4});
  auto* area = StaticBox("Area", {0, 0}, {1, 1});
  area->isTrigger = true;
  area->Rebuild();
  auto* notices = area->object().Add<NoticeRecorder>();
  Run(1);
  ASSERT_EQ(notices->Count("trigger enter", "Ground"), 1);
  // No Box2D contact stands behind a pair of static colliders, so none can end here; the loss has
  // to be noticed separately.
  engine_->scene().Find("Ground")->Get<BoxCollider>()->SetEnabled(false);
  Run(1);
  EXPECT_EQ(notices->Count("trigger exit", "Ground"), 1);
}

TEST_F(PhysicsTest, RebuildingTheGroundUnderARestingBallReportsNothing) {
  SceneObject* ground = Make("Ground", {0, 0});
  PolygonCollider* terrain = Terrain(ground);
  Body2D* ball = Ball("Ball", {0, 1});
  auto* notices = ball->object().Add<NoticeRecorder>();
  Run(80);
  ASSERT_EQ(notices->Count("collision enter"), 1);
  // Measured rather than worked out, so the last check shows only what the rebuilds did to the
  // ball.
  const float restingY = ball->position().y;

  // The same outline again, and a slightly different one: the ball keeps touching.
  terrain->SetPath(0, terrain->GetPath(0));
  Run(2);
  std::vector<Vec2> changed = terrain->GetPath(0);
  changed.back().y = -1;  // far from the ball
  terrain->SetPath(0, changed);
  Run(5);
  // Replacing the fixtures ends their Box2D contacts. Were that passed on, there would be an exit
  // and a second enter here.
  EXPECT_EQ(notices->Count("collision enter"), 1);
  EXPECT_EQ(notices->Count("collision exit"), 0);
  EXPECT_NEAR(ball->position().y, restingY, 0.02f);
}

TEST_F(PhysicsTest, CuttingTheGroundAwayUnderASleepingBallLetsItFall) {
  SceneObject* ground = Make("Ground", {0, 0});
  PolygonCollider* terrain = Terrain(ground);
  Body2D* ball = Ball("Ball", {0, 1});
  auto* notices = ball->object().Add<NoticeRecorder>();
  Run(150);
  // The case depends on sleep: Box2D does not simulate a sleeping body, so the change of ground
  // has to wake the ball or it would hang in the air.
  ASSERT_TRUE(ball->IsSleeping());

  // A pit under the ball.
  terrain->SetPoints({{-20, -5}, {20, -5}, {20, 0}, {2, 0}, {2, -4}, {-2, -4}, {-2, 0}, {-20, 0}});
  Run(1);
  EXPECT_EQ(notices->Count("collision exit", "Ground"), 1);
  Run(100);
  // The pit floor is at y = -4, so the ball comes to rest near -3.75. The second enter is its
  // landing there.
  EXPECT_LT(ball->position().y, -3.5f);
  EXPECT_EQ(notices->Count("collision enter", "Ground"), 2);
}

TEST_F(PhysicsTest, LayerCollisionTableSeparatesLayers) {
  const int rocketLayer = Layers::Find("Rocket");
  const int groundLayer = Layers::Find("Ground");
  world_->SetLayerCollision(rocketLayer, groundLayer, false);
  // Read with the layers swapped: setting one order must hold for both.
  EXPECT_FALSE(world_->GetLayerCollision(groundLayer, rocketLayer));

  auto* floor = StaticBox("Floor", {0, -0.5f}, {10, 1});
  // The layer is assigned after the collider was built, so the change has to take effect by the
  // time the world steps.
  floor->object().layer = groundLayer;
  Body2D* ball = Ball("Ball", {0, 1});
  ball->object().layer = rocketLayer;
  auto* notices = ball->object().Add<NoticeRecorder>();
  Run(60);
  EXPECT_LT(ball->position().y, -2);  // fell through
  EXPECT_TRUE(notices->entries.empty());

  // Allowed again: a new ball on the same layer lands.
  world_->SetLayerCollision(rocketLayer, groundLayer, true);
  // The first ball is already below the floor and could not land on it any more.
  Body2D* second = Ball("Second", {3, 1});
  second->object().layer = rocketLayer;
  Run(60);
  EXPECT_NEAR(second->position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, NoticesReachTheBodyObjectOfAChildCollider) {
  SceneObject* tank = Make("Tank", {0, 1});
  // The tank has no collider of its own, so its notice can come only through the wheel. Both the
  // collider's object and the body's object are told, once each.
  tank->Add<Body2D>();
  auto* tankNotices = tank->Add<NoticeRecorder>();
  SceneObject* wheel = Make("Wheel", {0, 0.5f}, 0, {1, 1, 1}, &tank->transform());
  wheel->Add<CircleCollider>();
  auto* wheelNotices = wheel->Add<NoticeRecorder>();
  StaticBox("Floor", {0, -0.5f}, {10, 1});
  Run(60);
  EXPECT_EQ(tankNotices->Count("collision enter", "Floor"), 1);
  EXPECT_EQ(wheelNotices->Count("collision enter", "Floor"), 1);
}

TEST_F(PhysicsTest, DestroyedObjectsReceiveNothing) {
  StaticBox("Floor", {0, -0.5f}, {10, 1});
  Body2D* ball = Ball("Ball", {0, 0.25f});
  Ref<NoticeRecorder> notices = ball->object().Add<NoticeRecorder>();  // kept readable
  Run(1);
  ASSERT_EQ(notices->Count("collision enter"), 1);
  // Added after the enter, so the exit is the first notice it can record. The destroyed ball gets
  // none, but the surviving floor must still hear of it under the ball's name.
  auto* floorNotices = engine_->scene().Find("Floor")->Add<NoticeRecorder>();
  Destroy(&ball->object());
  Run(2);
  EXPECT_EQ(notices->Count("collision exit"), 0);
  EXPECT_EQ(floorNotices->Count("collision exit", "Ball"), 1);
}

}  // namespace
}  // namespace engine::physics_test
