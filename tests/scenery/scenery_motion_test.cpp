/*
 * Runs single scenery components through engine frames and compares the outcome with values worked
 * out by hand. Fields are set before the first frame, or while the object is inactive when the
 * component reads them on activation. The clock then moves in steps of 1/60 s, and positions,
 * angles, velocities or the object's survival are read back. Game time and real time advance
 * together until a test changes the speed. Tolerances absorb float rounding and offsets of a
 * single frame.
 */
#include "SceneryFixture.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/input/InputInjector.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenery/Cloud.h"
#include "scenery/ControllWheel.h"
#include "scenery/DemoClouds.h"
#include "scenery/DestroyOverTime.h"
#include "scenery/DestroyTimer.h"
#include "scenery/Gravity2D.h"
#include "scenery/MaterialScroller.h"
#include "scenery/Parallax.h"
#include "scenery/RansdomRotation.h"

using namespace engine;

namespace {

using SceneryMotionTest = SceneryTest;

TEST_F(SceneryMotionTest, ParallaxFollowsTheCameraByItsFactors) {
  Camera* camera = MakeCamera();
  auto* layer = Make("Far", {2, 1, 20})->Add<Parallax>();
  layer->parallaxH = 0.5f;
  layer->parallaxV = 0;
  // The camera is still at x 0, y 0 in this frame, so its later move is the whole shift: 10 * 0.5
  // = 5 in x and 4 * 0 = 0 in y.
  Frame();
  camera->transform().SetPosition({10, 4, -10});
  RunFor(0.1f);
  Vec3 p = layer->transform().position();
  EXPECT_NEAR(p.x, 2 + 5, 1e-4);
  EXPECT_NEAR(p.y, 1, 1e-4);
  EXPECT_NEAR(p.z, 20, 1e-4);
}

TEST_F(SceneryMotionTest, CloudCirclesItsParentOnceIn36Seconds) {
  SceneObject* centre = Make("Centre", {1, 2, 0});
  SceneObject* o = CreateObject("Cloud", &centre->transform());
  auto* cloud = o->Add<Cloud>();
  cloud->distance = 3;
  Frame();
  Vec3 p = o->transform().position();
  // The first frame shows rotation 0, to the right of the centre: 1 + 3 = 4. The angle advances
  // only after the position is set, or y would already be off by about 0.009.
  EXPECT_NEAR(p.x, 4, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 1, 1e-4);  // zOffset
  EXPECT_NEAR(o->transform().angles().z, 270, 1e-3);  // -90 degrees
  // Since the position trails the angle by one frame, a full 540 frames must follow the first one:
  // 540 * 10 / 60 = 90 degrees.
  RunFor(9 - kFrame);  // a quarter of the circle: straight above
  Frame();
  p = o->transform().position();
  EXPECT_NEAR(p.x, 1, 0.02);
  EXPECT_NEAR(p.y, 5, 0.02);
  RunFor(27);
  // 2161 frames of 1/6 degree make 360.17, within the tolerance; the angle is not wrapped back to
  // 0 after a full turn.
  EXPECT_NEAR(cloud->rotation, 360, 0.2);
}

TEST_F(SceneryMotionTest, TimedRemoval) {
  // DestroyTimer counts real time: a paused game does not hold it.
  auto* timed = Make("Real")->Add<DestroyTimer>();
  // A Ref turns false once its object is destroyed, so survival can be checked where a raw pointer
  // would dangle.
  Ref<SceneObject> real(&timed->object());
  // DestroyOverTime counts game time from the object's creation.
  SceneObject* later = Make("Game");
  later->SetActive(false);  // the life time is set before the creation step
  later->Add<DestroyOverTime>()->lifeTime = 1;
  later->SetActive(true);
  Ref<SceneObject> game(later);
  Ref<SceneObject> now(Make("Game2"));
  now->Add<DestroyOverTime>();  // lifeTime 0: gone at the end of the first frame
  // Frames and the manual clock keep going at speed 0; only game time stops, which separates the
  // two kinds of timer.
  Time::SetSpeed(0);
  RunFor(1.9f);
  EXPECT_TRUE(real);
  EXPECT_FALSE(now);
  EXPECT_TRUE(game) << "game time stood still";
  RunFor(0.2f);
  EXPECT_FALSE(real);
  Time::SetSpeed(1);
  // Game time starts counting here: 0.9 s falls short of the life time of 1 and 1.1 s passes it,
  // with a margin of several frames on both sides.
  RunFor(0.9f);
  EXPECT_TRUE(game);
  RunFor(0.2f);
  EXPECT_FALSE(game) << "one second of game time later";
}

TEST_F(SceneryMotionTest, RandomTiltIsDrawnAcrossItsRangeAboutZAlone) {
  // A fixed seed makes the 40 draws repeat from run to run, so the checks for a wide spread cannot
  // fail by chance.
  Random::Seed(11);
  SceneObject* parent = Make("Parent");
  // With the parent turned by 30 degrees, a tilt written as world rotation would show up as a
  // shifted local angle.
  parent->transform().SetRotation(Quat::FromZDegrees(30));
  float lowest = 0, highest = 0;
  for (int i = 0; i < 40; ++i) {
    SceneObject* o = CreateObject("Tilted", &parent->transform());
    o->transform().SetLocalAngles({20, 10, 0});
    o->SetActive(false);
    o->Add<RansdomRotation>()->range = 30;
    o->SetActive(true);
    const Vec3 local = o->transform().localAngles();
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // Angles come back in 0 to 360, so a left or right tilt is folded to a signed value: 350
    // becomes -10.
    const float z = local.z > 180 ? local.z - 360 : local.z;
    EXPECT_LE(std::abs(z), 30.001f);
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
  }
  EXPECT_LT(lowest, -10) << "tilts to both sides";
  EXPECT_GT(highest, 10);
  auto* still = CreateObject("Still", &parent->transform());
  // The 5 degrees must vanish: the component replaces the local rotation instead of adding to it.
  still->transform().SetLocalRotation(Quat::FromZDegrees(5));
  still->SetActive(false);
  still->Add<RansdomRotation>()->range = 0;
  still->SetActive(true);
  EXPECT_NEAR(still->transform().localAngles().z, 0, 1e-4) << "range 0 leaves it upright";
}

TEST_F(SceneryMotionTest, Gravity2DPullsTheCentreOfMassTowardTheParent) {
  // World gravity is off, so the component's pull is the only source of velocity.
  Physics::SetGravity({0, 0});
  struct Case {
    Vec2 centreOfMass;  // local offset of the body's centre of mass
    bool diagonal;      // pulled from (4, 4) rather than from (4, 0)
  };
  for (Case c : {Case{{0, 0}, false}, Case{{0, 4}, true}}) {
    SceneObject* centre = Make("Centre", {0, 0, 0});
    SceneObject* o = CreateObject("Piece", &centre->transform());
    o->transform().SetPosition({4, 0, 0});
    auto* body = o->Add<Body2D>();
    o->Add<CircleCollider>();
    // With offset (0, 4) the centre of mass lies at (4, 4) and the pull runs along (-1, -1),
    // giving equal x and y speeds. A pull measured from the object's position would leave y at 0.
    body->SetCenterOfMass(c.centreOfMass);
    o->Add<Gravity2D>();
    RunFor(0.5f);
    const Vec2 v = body->velocity();
    EXPECT_LT(v.x, -1);
    if (c.diagonal) EXPECT_NEAR(v.y, v.x, 0.05f * std::abs(v.x)) << "toward the parent from the centre of mass";
    else EXPECT_NEAR(v.y, 0, 1e-3);
    Destroy(centre);
    Frame();
  }
}

TEST_F(SceneryMotionTest, SpaceSpinsTheWheelClockwiseInPlace) {
  Physics::SetGravity({0, 0});
  SceneObject* o = Make("Wheel", {1, 1, 0});
  auto* body = o->Add<Body2D>();
  // Freezing the position leaves rotation free, so the wheel can only spin where it is.
  body->SetConstraints(BodyConstraints::FreezePosition);
  o->Add<CircleCollider>();
  o->Add<ControllWheel>();
  RunFor(0.2f);
  EXPECT_NEAR(body->angularVelocity(), 0, 1e-3);
  // The key stays held for the whole run; the fixture's TearDown resets the input afterwards.
  // Clockwise spin has a negative angular velocity.
  InputInjector::KeyDown(KeyCode::Space);
  RunFor(0.5f);
  EXPECT_LT(body->angularVelocity(), -10);
  EXPECT_NEAR(o->transform().position().x, 1, 1e-4);
  EXPECT_NEAR(o->transform().position().y, 1, 1e-4);
}

TEST_F(SceneryMotionTest, ScrolledMaterialShiftsASpritesPicture) {
  // A 4-texel stripe picture filling the view: scrolling by a quarter moves it one texel.
  auto tex = std::make_shared<Texture>(4, 1);
  tex->wrapMode = WrapMode::Repeat;
  tex->filterMode = FilterMode::Point;
  for (int x = 0; x < 4; ++x) tex->SetTexel(x, 0, Rgba8{uint8_t(60 * x + 10), 0, 0, 255});
  tex->Apply();
  Camera* camera = MakeCamera({0, 0, -10}, 0.5f);
  camera->backgroundColor = Color::Black();
  auto* renderer = Make("Stripes")->Add<SpriteRenderer>();
  renderer->sprite = Sprite::Create(tex, {0, 0, 4, 1}, {0.5f, 0.5f}, 1);
  renderer->transform().SetLocalScale({320.0f / 180.0f / 4, 1, 1});  // fills the view's width
  auto material = Material::Create("sprite");
  renderer->material = material;
  auto* scroller = Make("Scroller")->Add<MaterialScroller>();
  // Renderer and scroller share one material object, so the offset written by the scroller reaches
  // the drawn sprite.
  scroller->material = material;
  scroller->scrollSpeed = 15;  // a quarter texture in 1/60 s
  Frame();
  EXPECT_NEAR(material->mainTextureOffset.x, 0.25f, 1e-4);
  // The fixture switches screen drawing off, so the picture is drawn by hand. Each texel spans 320
  // / 4 = 80 pixels: column 20 lies in the first stripe and column 300 in the last, and both read
  // one texel further on.
  render_->DrawScreen(engine_->scene());
  const Texture& screen = render_->screen();
  // The left quarter of the screen now shows texel 1.
  EXPECT_EQ(screen.GetTexel(20, 90).r, 70);
  EXPECT_EQ(screen.GetTexel(300, 90).r, 10);  // texel 4 wraps to texel 0
}

TEST_F(SceneryMotionTest, DemoCloudsSpreadsItsCloudsAroundTheCircle) {
  auto* demo = Make("Sky", {0, 0, 0})->Add<DemoClouds>();
  demo->cloudsCount = 4;
  // Equal ends pin the random part, so the distance is exactly 3 + 2 = 5.
  demo->cloudRange = {2, 2};
  demo->speedRange = {5, 7};
  demo->cloudDistance = 3;
  demo->scale = 2;
  demo->zOffset = 3;
  Frame();
  ASSERT_TRUE(demo->cloudsParent);
  EXPECT_EQ(demo->cloudsParent->name, "Clouds");
  ASSERT_EQ(demo->cloudsList.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    Cloud& c = *demo->cloudsList[size_t(i)];
    EXPECT_EQ(c.object().name, "Cloud " + std::to_string(i));
    EXPECT_FLOAT_EQ(c.distance, 5);
    EXPECT_GE(c.speed, 5);
    EXPECT_LE(c.speed, 7);
    EXPECT_EQ(c.transform().parent(), &demo->cloudsParent->transform());
    EXPECT_FLOAT_EQ(c.transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(c.zOffset, 3);
  }
  // Four clouds stand 360 / 4 = 90 degrees apart; the tolerance covers one frame at a speed
  // anywhere from 5 to 7.
  EXPECT_NEAR(demo->cloudsList[1]->rotation, 90 + 5 * kFrame, 2 * kFrame + 0.1);
}

}  // namespace
