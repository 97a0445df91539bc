// Ground whose long outline is made of several chains: a tank drives across the seams between
// them as over whole ground, and a rocket that meets the ground at a seam explodes there.
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <vector>

#include "TankTestSupport.h"
#include "battle/Explosion.h"
#include "battle/TankController.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider.h"

using namespace engine;

namespace {

// The ground's top: rolling hills (no corner is straight and dropped), corners 0.25 apart.
float GroundTop(float x) { return 0.5f + 0.4f * std::sin(0.4f * x); }
float GroundDegrees(float x) { return std::atan(0.16f * std::cos(0.4f * x)) * kRad2Deg; }

class GroundSeamTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    SceneObject* o = CreateObject("Ground");
    o->tag = "Ground";
    o->layer = Layers::Find("Ground");
    std::vector<Vec2> outline = {{20, -2}};
    for (float x = 20; x >= -20; x -= 0.25f) outline.push_back({x, GroundTop(x)});
    outline.push_back({-20, -2});
    ground_ = o->Add<PolygonCollider>();
    ground_->SetPaths({outline});
  }
  // Where the ground's chains begin, in x.
  std::vector<float> Seams() const {
    std::vector<float> seams;
    for (const b2Fixture* f : ground_->fixtures())
      if (f->GetType() == b2Shape::e_chain) seams.push_back(static_cast<const b2ChainShape*>(f->GetShape())->m_vertices[0].x);
    return seams;
  }
  bool SeamBetween(float from, float to) const {
    for (float x : Seams())
      if (x > from && x < to) return true;
    return false;
  }
  PolygonCollider* ground_ = nullptr;
};

}  // namespace

TEST_F(GroundSeamTest, ATankDrivesAcrossTheSeamsAsOverWholeGround) {
  Match();
  ASSERT_TRUE(SeamBetween(-5, 0)) << "the outline is made of several chains, cut within the drive";
  SceneObject* tank = SpawnTank({-6, GroundTop(-6) + 0.1f});
  ASSERT_TRUE(tank);
  auto* controller = tank->Get<TankController>();
  for (int frame = 0; frame < 10; ++frame) Frame();  // it settles onto the slope
  controller->ResetFuel();
  controller->SpeedInput(1);
  Vec2 last = tank->transform().position().xy();
  float travelled = 0;
  for (int frame = 0; frame < 400 && controller->canMove; ++frame) {
    Frame();
    const Vec2 p = tank->transform().position().xy();
    travelled += Vec2::Distance(p, last);
    last = p;
    // It rides on the hills: a tank that lost the ground under it would go on straight.
    ASSERT_NEAR(p.y, GroundTop(p.x) + 0.1f, 0.08f) << "frame " << frame << " at x " << p.x;
    ASSERT_NEAR(tank->transform().rotation().ZDegrees(), GroundDegrees(p.x), 3.0f) << "frame " << frame << " at x " << p.x;
  }
  EXPECT_FALSE(controller->canMove) << "it drove until its fuel ran out";
  EXPECT_GE(travelled, 7 - 1e-2f) << "nothing held it up on the way";
  EXPECT_GT(last.x, 0.5f);
}

TEST_F(GroundSeamTest, ARocketMeetingTheGroundAtASeamExplodesThere) {
  Match(GameManager::State::Player, -50, 50, true);
  const std::vector<float> seams = Seams();
  ASSERT_GE(seams.size(), 3u);
  Ref<SceneObject> tpl = Template("templates/TestRocket.json");
  ASSERT_TRUE(tpl);
  // Straight down and slanting onto the edges either side of a seam's corner.
  struct Shot {
    Vec2 from, velocity;
    float seamX;
  };
  const float seam = seams[seams.size() / 2];
  const Shot shots[] = {{{seam + 0.125f, 4}, {0, -12}, seam + 0.125f},
                        {{seam - 0.125f - 1.75f, 4}, {6, -12}, seam - 0.125f}};
  for (const Shot& shot : shots) {
    SpawnCounter::created.clear();
    Ref<SceneObject> rocket(Spawn(*tpl, Vec3(shot.from), Quat::Identity()));
    ASSERT_TRUE(rocket);
    rocket->Get<Body2D>()->SetVelocity(shot.velocity);
    Vec3 explodedAt;
    for (int frame = 0; frame < 100 && rocket; ++frame) {
      Frame();
      if (const Explosion* e = engine_->scene().FindFirst<Explosion>()) explodedAt = e->transform().position();
    }
    ASSERT_FALSE(rocket) << "it met the ground";
    EXPECT_EQ(SpawnCounter::Count("explosion"), 1);
    EXPECT_NEAR(explodedAt.x, shot.seamX, 0.3f);
    EXPECT_NEAR(explodedAt.y, GroundTop(explodedAt.x), 0.25f) << "on the surface, not under it";
    for (Explosion* e : engine_->scene().FindAll<Explosion>()) Destroy(&e->object());
    RunFor(0.2f);
  }
}
