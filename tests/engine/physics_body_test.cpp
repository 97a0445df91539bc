// Bodies: transform sync both ways, forces, mass, constraints, moves, settings from data, and
// colliders changing hands when bodies come and go.
#include <box2d/b2_body.h>

#include "engine/data/SceneLoader.h"
#include "physics_test_support.h"

namespace engine::physics_test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // A ball without gravity.
  Body2D* Floating(const std::string& name, Vec2 position) {
    Body2D* b = Ball(name, position);
    b->SetGravityFactor(0);
    return b;
  }
};

TEST_F(BodyTest, TransformMovedByCodeTeleportsTheBody) {
  Body2D* ball = Floating("Ball", {0, 0});
  Run(1);
  ball->transform().SetPosition({5, 3, 0});
  ball->transform().SetRotation(Quat::FromZDegrees(45));
  EXPECT_EQ(ball->position(), Vec2(0, 0));  // until the next step
  Run(1);
  EXPECT_NEAR(ball->position().x, 5, 1e-4f);
  EXPECT_NEAR(ball->position().y, 3, 1e-4f);
  EXPECT_NEAR(ball->rotation(), 45, 1e-3f);
  const RayHit hit = Physics::CastRay({5, 10}, {0, -1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.body, ball);
  EXPECT_FALSE(Physics::OverlapPoint({0, 0}));

  // Moving a parent moves the body below it too.
  SceneObject* holder = Make("Holder", {0, 0});
  ball->transform().SetParent(&holder->transform());
  holder->transform().SetPosition({-10, 0, 0});
  Run(1);
  EXPECT_NEAR(ball->position().x, -5, 1e-4f);
}

TEST_F(BodyTest, SimulationWritesThePoseBackToTheTransform) {
  Body2D* ball = Ball("Ball", {0, 10});
  auto* child = Make("Child", {1, 10}, 0, {1, 1, 1}, &ball->transform());
  ball->SetAngularDamping(0);
  ball->SetAngularVelocity(90);
  Run(50);  // one second of fall and a quarter turn
  const Vec3 p = ball->transform().position();
  EXPECT_NEAR(p.x, ball->position().x, 1e-5f);
  EXPECT_NEAR(p.y, ball->position().y, 1e-5f);
  EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(ball->transform().rotation().ZDegrees(), 90, 0.01f);
  EXPECT_NEAR(ball->angularVelocity(), 90, 1e-3f);  // degrees per second
  // The child rides along: one unit along the ball's turned x axis.
  EXPECT_NEAR(child->transform().position().x, p.x, 0.05f);
  EXPECT_NEAR(child->transform().position().y, p.y + 1, 0.05f);
}

TEST_F(BodyTest, ForcesImpulsesAndMass) {
  Body2D* ball = Floating("Ball", {0, 0});
  ball->SetMass(2);
  EXPECT_FLOAT_EQ(ball->mass(), 2);
  ball->AddForce({4, 0}, PushKind::Impulse);
  EXPECT_NEAR(ball->velocity().x, 2, 1e-5f);  // at once: J / m
  ball->SetVelocity({});
  ball->AddForce({100, 0});
  Run(1);
  EXPECT_NEAR(ball->velocity().x, 100 / 2.0f * 0.02f, 1e-4f);  // F / m over one step
  Run(1);
  EXPECT_NEAR(ball->velocity().x, 1, 1e-4f);  // forces last one step

  // Auto mass from area and density; an off-centre push turns the body.
  SceneObject* o = Make("Plank", {0, 5});
  auto* plank = o->Add<Body2D>();
  plank->SetGravityFactor(0);
  plank->SetUseAutoMass(true);
  auto* box = o->Add<BoxCollider>();
  box->size = {2, 1};
  box->density = 3;
  box->Rebuild();
  EXPECT_NEAR(plank->mass(), 6, 1e-4f);
  plank->AddForceAtPosition({0, 1}, {1, 5}, PushKind::Impulse);
  EXPECT_GT(plank->angularVelocity(), 0);
  plank->SetAngularVelocity(0);
  plank->AddTorque(-1, PushKind::Impulse);
  EXPECT_LT(plank->angularVelocity(), 0);
}

TEST_F(BodyTest, CentreOfMassFollowsTheShapesOrIsSetByHand) {
  SceneObject* o = Make("Body", {2, 0}, 90);
  auto* body = o->Add<Body2D>();
  auto* circle = o->Add<CircleCollider>();
  circle->offset = {1, 0};
  circle->Rebuild();
  EXPECT_NEAR(body->centerOfMass().x, 1, 1e-5f);
  EXPECT_NEAR(body->worldCenterOfMass().x, 2, 1e-5f);  // turned a quarter: straight up
  EXPECT_NEAR(body->worldCenterOfMass().y, 1, 1e-5f);
  EXPECT_FLOAT_EQ(body->mass(), 1);  // the default explicit mass
  const float inertia = body->inertia();
  EXPECT_GT(inertia, 0);
  body->SetCenterOfMass({0, 0});
  EXPECT_EQ(body->centerOfMass(), Vec2(0, 0));
  EXPECT_NEAR(body->inertia(), inertia, 1e-4f);  // about the centre, whatever the centre
  body->ResetCenterOfMass();
  EXPECT_NEAR(body->centerOfMass().x, 1, 1e-5f);
}

TEST_F(BodyTest, ConstraintsHoldTheirAxes) {
  struct Case {
    BodyConstraints constraints;
    bool xMoves, yMoves, turns;
  };
  const Case cases[] = {
      {BodyConstraints::None, true, true, true},
      {BodyConstraints::FreezePositionX, false, true, true},
      {BodyConstraints::FreezePositionY, true, false, true},
      {BodyConstraints::FreezeRotation, true, true, false},
      {BodyConstraints::FreezeAll, false, false, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    Body2D* ball = Ball("Ball", {x, 0});
    ball->SetConstraints(c.constraints);
    ball->SetVelocity({3, 0});
    ball->SetAngularVelocity(100);
    Run(10);
    EXPECT_EQ(std::fabs(ball->position().x - x) > 0.1f, c.xMoves) << int(c.constraints);
    EXPECT_EQ(std::fabs(ball->position().y) > 0.1f, c.yMoves) << int(c.constraints);
    EXPECT_EQ(std::fabs(ball->rotation()) > 1, c.turns) << int(c.constraints);
    if (!c.xMoves) {
      EXPECT_EQ(ball->velocity().x, 0);
    }
    if (!c.turns) {
      EXPECT_EQ(ball->angularVelocity(), 0);
    }
    x += 100;
  }
}

TEST_F(BodyTest, KinematicMovesLandExactlyAndKeepTheVelocity) {
  SceneObject* o = Make("Platform", {0, 0});
  auto* platform = o->Add<Body2D>();
  platform->SetBodyType(BodyType::Kinematic);
  o->Add<BoxCollider>()->size = {2, 0.2f};
  platform->MovePosition({1.5f, 0.5f});
  platform->MoveRotation(30);
  Run(1);
  EXPECT_NEAR(platform->position().x, 1.5f, 1e-5f);
  EXPECT_NEAR(platform->position().y, 0.5f, 1e-5f);
  EXPECT_NEAR(platform->rotation(), 30, 1e-3f);
  EXPECT_EQ(platform->velocity(), Vec2(0, 0));
  EXPECT_NEAR(o->transform().position().x, 1.5f, 1e-5f);
  Run(5);
  EXPECT_NEAR(platform->position().x, 1.5f, 1e-5f);  // kinematic: gravity does nothing

  // Gravity scale and drag.
  Body2D* heavy = Ball("Heavy", {10, 0});
  heavy->SetGravityFactor(2);
  Body2D* normal = Ball("Normal", {20, 0});
  Body2D* slowed = Ball("Slowed", {30, 0});
  slowed->SetDrag(5);
  Run(25);
  EXPECT_NEAR(heavy->position().y, 2 * normal->position().y, 0.05f);
  EXPECT_GT(slowed->position().y, 0.5f * normal->position().y);
}

TEST_F(BodyTest, RestingBodiesSleepAndWakeUp) {
  StaticBox("Floor", {0, -0.5f}, {10, 1});
  Body2D* ball = Ball("Ball", {0, 0.25f});
  Run(60);
  EXPECT_TRUE(ball->IsSleeping());
  ball->WakeUp();
  EXPECT_FALSE(ball->IsSleeping());
  ball->SetVelocity({0, 5});  // a push wakes it as well
  Run(5);
  EXPECT_GT(ball->position().y, 0.5f);
}

TEST_F(BodyTest, CollidersChangeHandsAsBodiesComeAndGo) {
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  // A loose piece: a static box until it gets a body, like an anchor letting go.
  BoxCollider* piece = StaticBox("Piece", {0, 3}, {1, 1});
  EXPECT_EQ(piece->attachedBody(), nullptr);
  Run(10);
  EXPECT_NEAR(piece->transform().position().y, 3, 1e-5f);
  auto* body = piece->object().Add<Body2D>();
  EXPECT_EQ(piece->attachedBody(), body);
  EXPECT_EQ(body->attachedColliders(), std::vector<Collider*>{piece});
  Run(80);
  EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.03f);

  // The body goes: the collider stays where it is, static again.
  Destroy(body);
  Run(1);
  EXPECT_EQ(piece->attachedBody(), nullptr);
  EXPECT_FALSE(piece->fixtures().empty());
  EXPECT_TRUE(piece->OverlapPoint({0, 0.5f}));

  // A body on a parent takes a child's collider.
  SceneObject* parent = Make("Parent", {5, 5});
  BoxCollider* childBox = StaticBox("Child", {5, 5}, {1, 1});
  childBox->transform().SetParent(&parent->transform());
  auto* parentBody = parent->Add<Body2D>();
  EXPECT_EQ(childBox->attachedBody(), parentBody);
  // Disabling it hands the collider back to the world as a static one, at the next query.
  parentBody->SetEnabled(false);
  EXPECT_TRUE(Physics::OverlapPoint({5, 5}) == childBox);
  EXPECT_EQ(childBox->attachedBody(), nullptr);
}

TEST_F(BodyTest, BodyTypeAndSimulationCanChangeInFlight) {
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  Body2D* ball = Ball("Ball", {0, 5});
  Run(10);
  ball->SetBodyType(BodyType::Static);
  const float held = ball->position().y;
  Run(20);
  EXPECT_EQ(ball->position().y, held);
  ball->SetBodyType(BodyType::Dynamic);
  ball->SetSimulated(false);
  Run(20);
  EXPECT_EQ(ball->position().y, held);
  EXPECT_FALSE(Physics::OverlapCircle({0, held}, 0.1f));
  ball->SetSimulated(true);
  Run(100);
  EXPECT_NEAR(ball->position().y, 0.25f, 0.03f);
}

TEST_F(BodyTest, SettingsComeFromSceneDataAndComponentCopies) {
  const char* text = R"({"objects": [{"name": "Crate", "position": [1, 2, 0], "components": [
      {"type": "Body2D", "bodyType": "Kinematic", "gravityFactor": 0, "constraints": "FreezeRotation",
       "collisionDetection": "Continuous", "velocity": [1, 0], "drag": 0.5},
      {"type": "BoxCollider", "size": [2, 2], "isTrigger": true, "offset": [0, 1]},
      {"type": "CapsuleCollider", "direction": "Horizontal", "size": [3, 1]}]}]})";
  LogCapture log;
  auto roots = SceneLoader::Parse(text, "crate.json");
  ASSERT_EQ(roots.size(), 1u);
  engine_->scene().Adopt(roots[0]);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  auto* body = roots[0]->Get<Body2D>();
  EXPECT_EQ(body->bodyType(), BodyType::Kinematic);
  EXPECT_EQ(body->constraints(), BodyConstraints::FreezeRotation);
  EXPECT_EQ(body->collisionDetection(), CollisionDetectionMode::Continuous);
  EXPECT_TRUE(body->box2dBody()->IsBullet());
  EXPECT_EQ(body->velocity(), Vec2(1, 0));
  EXPECT_EQ(roots[0]->Get<CapsuleCollider>()->direction, CapsuleDirection::Horizontal);
  EXPECT_EQ(Physics::OverlapPoint({1, 3.9f}, kAllLayers, true), roots[0]->Get<BoxCollider>());

  // A copy of the body's fields onto a live body takes effect at the next step.
  Body2D* other = Ball("Other", {10, 0});
  CopyFields(*body, *other);
  Run(1);
  EXPECT_EQ(other->bodyType(), BodyType::Kinematic);
  EXPECT_NEAR(other->velocity().x, 1, 1e-5f);
  EXPECT_TRUE(other->box2dBody()->IsBullet());
  EXPECT_TRUE(other->box2dBody()->IsFixedRotation());
}

TEST_F(BodyTest, LoadingAnotherSceneClearsTheWorld) {
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  Body2D* ball = Ball("Ball", {0, 3});
  Ref<Body2D> kept = ball;
  Run(5);
  ASSERT_GT(BodyCount(), 0);
  engine_->SetScene(std::make_unique<Scene>("Next"));
  EXPECT_EQ(BodyCount(), 0);
  EXPECT_TRUE(world_->colliders().empty());
  EXPECT_FALSE(kept);
  EXPECT_FALSE(Physics::CastRay({0, 10}, {0, -1}, 20));
  // The new scene works as the first did.
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  Body2D* again = Ball("Ball", {0, 3});
  Run(100);
  EXPECT_NEAR(again->position().y, 0.25f, 0.03f);
}

TEST(PhysicsWithoutModule, CollidersAndBodiesStayInert) {
  LogCapture log;
  Engine engine;
  SceneObject* o = CreateObject("Lonely");
  o->Add<Body2D>();
  o->Add<CircleCollider>();
  engine.Frame();
  EXPECT_FALSE(Physics::CastRay({0, 5}, {0, -1}, 10));
  EXPECT_EQ(Physics::gravity(), PhysicsWorld::kDefaultGravity);
}

}  // namespace
}  // namespace engine::physics_test
