// Rockets: the nose follows the flight, a solid contact or the exit from the battlefield's
// boundary ends the rocket in exactly one explosion, other trigger areas are flown
// through, a direct hit damages what it hit, and the self-aiming probe.
#include <cmath>

#include "TankTestSupport.h"
#include "battle/Explosion.h"
#include "battle/Health.h"
#include "battle/Rocket.h"
#include "battle/TankController.h"
#include "battle/TankWeapons.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"

using namespace engine;

namespace {

class RocketTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    match_ = Match(GameManager::State::Player, -50, 50, true);
    GroundBox({0, 0});
    shooter_ = SpawnTank({-4, RestingY(0)});
    ASSERT_TRUE(shooter_);
  }
  // Fires the shooter's weapon and returns the rocket.
  SceneObject* Fire(Vec2 velocity) {
    shooter_->Get<TankWeapons>()->Shoot(velocity);
    return engine_->scene().Find("Rocket");
  }
  // Runs frames until `done` or `seconds` have passed, noting where explosions appear.
  template <class Done>
  void RunUntil(float seconds, Done done) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !done(); ++frame) {
      Frame();
      if (const Explosion* e = engine_->scene().FindFirst<Explosion>()) explodedAt_ = e->transform().position();
    }
  }
  SceneObject* BoxArea(const std::string& name, const std::string& tag, Vec2 center, Vec2 size) {
    SceneObject* o = CreateObject(name);
    o->tag = tag;
    o->transform().SetPosition(Vec3(center));
    auto* box = o->Add<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    box->Rebuild();
    return o;
  }

  GameManager* match_ = nullptr;
  SceneObject* shooter_ = nullptr;
  Vec3 explodedAt_;
};

}  // namespace

TEST_F(RocketTest, ADirectHitEndsInOneExplosionAndDamagesTheTankTwice) {
  SceneObject* target = SpawnTank({4, RestingY(0)});
  Health* health = target->Get<Health>();
  Frame();
  const Vec2 targetAt = target->transform().position().xy();  // it stands still until pushed
  Ref<SceneObject> rocket(Fire({10, 0}));
  ASSERT_TRUE(rocket);
  Frame();
  // The nose (up axis) points along the flight.
  EXPECT_NEAR(rocket->transform().up().x, 1, 1e-4f);
  EXPECT_NEAR(rocket->transform().up().y, 0, 1e-4f);

  RunUntil(2, [&] { return !rocket; });
  ASSERT_FALSE(rocket) << "the rocket is removed at its first contact";
  RunFor(0.5f);
  EXPECT_EQ(SpawnCounter::Count("explosion"), 1);
  EXPECT_EQ(SpawnCounter::Count("misc"), 1);
  EXPECT_EQ(SpawnCounter::Count("particles"), 1);

  // 10 for the direct hit, then the explosion's own share by its distance to the tank.
  const float d = Vec2::Distance(explodedAt_.xy(), targetAt);
  const int splash = static_cast<int>((3 - std::min(d, 3.0f)) / 3 * 20);
  EXPECT_GT(splash, 0);
  EXPECT_EQ(health->health, 100 - 10 - splash);
  EXPECT_GT(target->Get<TankController>()->startForce.x, 0) << "pushed away from the explosion";
}

TEST_F(RocketTest, LeavingTheBoundaryEndsTheRocketInOneExplosionThatWaitsInTheAir) {
  BoxArea("Boundary", "Boundary", {0, 2}, {20, 8});  // up to y = 6
  Ref<SceneObject> rocket(Fire({0, 15}));
  ASSERT_TRUE(rocket);
  RunUntil(2, [&] { return !rocket; });
  ASSERT_FALSE(rocket);
  EXPECT_NEAR(explodedAt_.y, 6, 0.7f) << "where the rocket left the area, within a few steps of flight";
  EXPECT_EQ(SpawnCounter::Count("explosion"), 1);

  // It overlaps nothing: no leftovers, it stays, and the turn still changes 3 s after it.
  match_->Wait();
  ASSERT_EQ(match_->gameState, GameManager::State::Waiting);
  RunFor(2.9f);
  EXPECT_EQ(match_->gameState, GameManager::State::Waiting);
  RunFor(0.2f);
  EXPECT_EQ(match_->gameState, GameManager::State::Enemy);
  EXPECT_TRUE(engine_->scene().FindFirst<Explosion>());
  EXPECT_EQ(SpawnCounter::Count("misc"), 0);
  EXPECT_EQ(SpawnCounter::Count("explosion"), 1);
}

TEST_F(RocketTest, OtherTriggerAreasAreFlownThrough) {
  BoxArea("Wind Zone", "Untagged", {0, 0.5f}, {2, 3});
  Ref<SceneObject> rocket(Fire({10, 0}));
  ASSERT_TRUE(rocket);
  RunUntil(1, [&] { return rocket->transform().position().x > 3; });
  EXPECT_TRUE(rocket) << "entering and leaving the area does nothing";
  EXPECT_EQ(SpawnCounter::Count("explosion"), 0);
}

TEST_F(RocketTest, TheSelfAimingProbeSeesOnlyEnemyTanksBelowAndKeepsThemOnceSeen) {
  struct Case {
    const char* what;
    const char* tag;
    int layer;
    Rocket::RocketType type;
    bool sees;
  };
  const int tankLayer = Layers::Find("Tank");
  const Case cases[] = {
      {"an enemy tank below", "Enemy", tankLayer, Rocket::RocketType::SelfAiming, true},
      {"an enemy on another layer", "Enemy", 0, Rocket::RocketType::SelfAiming, false},
      {"the player's tank", "Player", tankLayer, Rocket::RocketType::SelfAiming, false},
      {"a simple rocket", "Enemy", tankLayer, Rocket::RocketType::Simple, false},
  };
  Ref<SceneObject> seekerTemplate = Template("templates/TestSelfAimingRocket.json");
  for (const Case& c : cases) {
    SceneObject* enemy = CreateObject("Enemy Tank");
    enemy->tag = c.tag;
    enemy->layer = c.layer;
    enemy->transform().SetPosition({2, -5, 0});
    enemy->Add<BoxCollider>()->size = {2, 1};
    enemy->Get<BoxCollider>()->Rebuild();

    SceneObject* seeker = Spawn(*seekerTemplate, {0, 5, 0}, Quat::Identity());
    auto* rocket = seeker->Get<Rocket>();
    rocket->rocketType = c.type;
    rocket->rb->SetVelocity({5, 0});
    RunFor(0.4f);  // over the enemy from x = 1 on
    ASSERT_GT(seeker->transform().position().x, 1.2f);
    EXPECT_EQ(static_cast<bool>(rocket->enemy), c.sees) << c.what;

    RunFor(0.6f);  // past it: the probe misses now
    const Vec2 here = seeker->transform().position().xy();
    ASSERT_GT(here.x, 3.2f);
    const Vec2 toEnemy = (Vec2{2, -5} - here).Normalized();
    const Vec2 expectedRight = c.sees ? toEnemy : Vec2{0, -1};  // else the nose is along the flight
    EXPECT_NEAR(seeker->transform().right().x, expectedRight.x, 1e-4f) << c.what;
    EXPECT_NEAR(seeker->transform().right().y, expectedRight.y, 1e-4f) << c.what;
    EXPECT_NEAR(rocket->rb->velocity().x, 5, 1e-4f) << c.what << ": the flight stays ballistic";
    Destroy(seeker);
    Destroy(enemy);
    Frame();
  }
}

TEST_F(RocketTest, EveryContactOfTheStepCountsAndEachHitObjectIsDamagedOnce) {
  SceneObject* target = SpawnTank({4, RestingY(0)});
  Frame();
  Ref<SceneObject> rocket(Fire({10, 0}));
  ASSERT_TRUE(rocket);
  auto* r = rocket->Get<Rocket>();
  Collider* ground = engine_->scene().Find("Ground")->Get<Collider>();
  Collider* tank = target->Get<Collider>();
  ASSERT_TRUE(ground && tank);
  // The ground first, then the tank, then the tank again, all before the end of the frame.
  for (Collider* c : {ground, tank, tank}) {
    Collision hit;
    hit.collider = c;
    r->OnContactBegin(hit);
  }
  EXPECT_EQ(target->Get<Health>()->health, 90) << "the direct hit, once";
  Frame();
  EXPECT_FALSE(rocket);
  EXPECT_EQ(SpawnCounter::Count("explosion"), 1);
}
