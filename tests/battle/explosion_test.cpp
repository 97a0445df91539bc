// Explosions: on creation the turn change, the camera's return, the shake and the sound;
// for every solid collider that enters the area the damage fall-off, the push, the hole
// request to a destructible object and the leftovers, once each.
#include <vector>

#include "TankTestSupport.h"
#include "battle/CameraController.h"
#include "battle/Explosion.h"
#include "battle/UIManager.h"
#include "battle/Health.h"
#include "battle/ShakerManager.h"
#include "progression/SoundManager.h"
#include "battle/TankController.h"
#include "battle/VirtualCameraShaker.h"
#include "destruction/Fracta.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/RenderModule.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/CircleCollider.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"

using namespace engine;

namespace {

// Spawns explosions from a template, lets the physics run briefly and reads what they leave on
// tanks, ground, cameras and sound. The effects of creation can be checked right after Explode,
// while those on colliders exist only once RunFor has let the overlaps be reported. A blast that
// meets a solid collider is then removed, so tests that look at it afterwards hold it in a Ref,
// which reads as empty once the object is gone.
class ExplosionTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    explosionTemplate_ = Template("templates/TestExplosion.json");
  }
  SceneObject* Explode(Vec2 at) { return Spawn(*explosionTemplate_, Vec3(at), Quat::Identity()); }
  // Explode copies this object, so a field set on it beforehand, as one test does with the sound,
  // reaches the copies made later.
  Ref<SceneObject> explosionTemplate_;
};

}  // namespace

TEST_F(ExplosionTest, DamageFallsLinearlyToZeroAtTheRadius) {
  SceneObject* o = Explode({0, 50});
  const Explosion& e = *o->Get<Explosion>();
  struct Case {
    float distance;
    int expected;
  };
  // The fall-off is 20 × (1 − distance / 3): 0.75 gives 15 and 1.5 gives 10. At 2.9 the result is
  // about 0.67 and 0 is expected, so the fraction is cut off, not rounded. At 7 the formula would
  // go negative, and the damage stays 0.
  for (const Case& c : {Case{0, 20}, Case{0.75f, 15}, Case{1.5f, 10}, Case{2.9f, 0}, Case{3, 0}, Case{7, 0}})
    EXPECT_EQ(e.DamageAt(c.distance), c.expected) << c.distance;
}

TEST_F(ExplosionTest, EveryTankInTheAreaIsHurtByItsDistanceAndPushedAwayAndUp) {
  GroundBox({0, 0});
  struct Case {
    float x;
    int expectedDamage;
    float expectedPushX;
  };
  // The blast is at the tanks' own height, so x alone is the distance. The sideways push is 0.2 at
  // every distance and takes only its sign from the side. The tank at 3 loses no points but is
  // still pushed, because its collider reaches into the area while its origin lies at the radius.
  const Case cases[] = {{-0.75f, 15, -0.2f}, {1.5f, 10, 0.2f}, {3, 0, 0.2f}};
  std::vector<SceneObject*> tanks;
  for (const Case& c : cases) tanks.push_back(SpawnTank({c.x, RestingY(0)}));
  Frame();
  Ref<SceneObject> explosion(Explode({0, RestingY(0)}));
  RunFor(0.1f);
  EXPECT_FALSE(explosion) << "removed at the end of the frame of its first overlaps";
  for (size_t i = 0; i < tanks.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(tanks[i]->Get<Health>()->health, 100 - c.expectedDamage) << "tank at " << c.x;
    const TankController* tank = tanks[i]->Get<TankController>();
    EXPECT_FLOAT_EQ(tank->startForce.x, c.expectedPushX) << "tank at " << c.x;
    EXPECT_FLOAT_EQ(tank->startForce.y, 0.4f) << "tank at " << c.x;
  }
  EXPECT_EQ(SpawnCounter::Count("misc"), 1) << "leftovers once, however many colliders enter";
  EXPECT_EQ(SpawnCounter::Count("particles"), 1);
}

TEST_F(ExplosionTest, ATankLevelWithTheExplosionIsPushedTowardPositiveX) {
  SceneObject* tank = SpawnTank({2, 10});
  tank->Get<TankController>()->SetEnabled(false);  // held where it is (no ground to stand on)
  Frame();
  // The blast has the same x as the tank, so the sideways difference is 0 and gives no direction;
  // the expected +0.2 pins down which way that case goes.
  Explode({2, 10.5f});
  RunFor(0.1f);
  EXPECT_FLOAT_EQ(tank->Get<TankController>()->startForce.x, 0.2f);
  // Disabling the controller does not shield it from the blast: the push and the jump flag are
  // still set on it.
  EXPECT_TRUE(tank->Get<TankController>()->isJumping);
}

TEST_F(ExplosionTest, ATankWithTwoCollidersInTheAreaIsHurtAndPushedTwice) {
  SceneObject* tank = SpawnTank({1.5f, 10});
  tank->Get<TankController>()->SetEnabled(false);  // held where it is (no ground to stand on)
  auto* turret = tank->Add<CircleCollider>();
  turret->radius = 0.2f;
  // The circle's centre lies about 1.62 from the blast, where the damage would be 9. The total of
  // 20 expected below therefore also shows that the distance is taken from the tank's origin, not
  // from each collider.
  turret->offset = {0, 0.6f};
  turret->Rebuild();
  Frame();
  Explode({0, 10});
  RunFor(0.1f);
  // Each collider is its own entry: the tank's origin is 1.5 away, so 10 for each.
  EXPECT_EQ(tank->Get<Health>()->health, 100 - 2 * 10);
  EXPECT_TRUE(tank->Get<TankController>()->isJumping);
}

TEST_F(ExplosionTest, TheHoleRequestGoesToAnActiveDestructibleOnly) {
  for (bool enabled : {true, false}) {
    BoxCollider* ground = GroundBox({0, 0});
    auto* destructible = ground->object().Add<HoleRecorder>();
    // In the second round the component is present but disabled. It gets no request, yet its
    // collider is still solid, so the blast ends there all the same.
    destructible->SetEnabled(enabled);
    Ref<SceneObject> explosion(Explode({0, 0.5f}));
    const Ref<Collider> hole = explosion->Get<Explosion>()->holeCol;
    ASSERT_TRUE(hole);
    EXPECT_EQ(&hole->object(), &explosion->transform().Find("Hole")->object()) << "the copy's own hole shape";
    RunFor(0.1f);
    EXPECT_FALSE(explosion) << "enabled " << enabled;
    EXPECT_EQ(destructible->requests, enabled ? 1 : 0);
    if (enabled) {
      EXPECT_EQ(destructible->lastShape, hole);
    }
    // Both rounds build their ground in the same place, so the first one has to be gone before the
    // second blast, which would otherwise meet both.
    Destroy(&ground->object());
    Frame();
  }
}

TEST_F(ExplosionTest, OtherTriggerAreasNeitherEndNorFeedTheExplosion) {
  SceneObject* drifting = CreateObject("Drifting Area");
  drifting->transform().SetPosition({0.5f, 20, 0});
  auto* body = drifting->Add<Body2D>();
  // Without gravity the area stays half a unit from the blast's centre instead of falling out of
  // reach.
  body->SetGravityFactor(0);
  auto* area = drifting->Add<CircleCollider>();
  area->isTrigger = true;
  area->Rebuild();
  Ref<SceneObject> explosion(Explode({0, 20}));
  // This is five times the 0.1 s after which the other tests find a blast gone, so surviving it
  // means that the trigger did not count.
  RunFor(0.5f);
  EXPECT_TRUE(explosion);
  EXPECT_EQ(SpawnCounter::Count("misc"), 0);
}

TEST_F(ExplosionTest, CreationSchedulesTheTurnReturnsTheCameraShakesAndSounds) {
  GameManager* match = Match(GameManager::State::Player, -50, 50, true);
  match->Wait();  // the player has fired: the computer is next

  SceneObject* rig = CreateObject("Rig");
  auto* animator = rig->Add<Animator>();
  animator->controller = Assets::Load<AnimationStateMachine>("anim/TestCameras.json");
  auto* controller = rig->Add<CameraController>();
  controller->cameraAnimator = Ref<Animator>(animator);

  SceneObject* shakeCam = CreateObject("Framing Camera");
  shakeCam->Add<VirtualCamera>();
  auto* noise = shakeCam->Add<CameraNoise>();
  auto* shaker = shakeCam->Add<VirtualCameraShaker>();
  auto* shakers = rig->Add<ShakerManager>();
  shakers->shakers.push_back(Ref<VirtualCameraShaker>(shaker));

  SceneObject* sound = CreateObject("Sound");
  auto* source = sound->Add<AudioSource>();
  sound->Add<SoundManager>();
  explosionTemplate_->Get<Explosion>()->sound =
      Ref<SoundClip>(SoundClip::Make(AudioClip::FromSamples("boom", 44100, 1, std::vector<float>(44100, 0.1f))));
  Frame();  // starts: the shaker rests at its idle noise
  ASSERT_FLOAT_EQ(noise->amplitudeGain, 0.1f);
  // The camera has to be on a single target first; with the flag clear from the start, finding it
  // clear after the blast would prove nothing.
  controller->ZoomTo(Ref<Transform>(&rig->transform()));
  ASSERT_TRUE(animator->GetBool("Specific"));

  Explode({0, 40});
  // No frame has run since the spawn, so the shake and the sound must start during creation
  // itself.
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.5f);
  EXPECT_FLOAT_EQ(noise->frequencyGain, 10);
  EXPECT_EQ(source->oneShotCount(), 1);

  // The checks sit 0.1 s either side of the camera's return: 1.9 s and 2.1 s around 2 s. The last
  // one, at 3.1 s, comes just after the turn change due at 3 s.
  RunFor(1.9f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.1f) << "the shake lasts 0.2 s";
  EXPECT_TRUE(animator->GetBool("Specific"));
  RunFor(0.2f);
  EXPECT_FALSE(animator->GetBool("Specific")) << "both tanks are framed again 2 s after the explosion";
  EXPECT_EQ(match->gameState, GameManager::State::Waiting) << "a second before the next turn";
  RunFor(1.0f);
  EXPECT_EQ(match->gameState, GameManager::State::Enemy);
}

TEST_F(ExplosionTest, ARealExplosionHolesADestructibleSpriteThroughItsHoleCollider) {
  engine_->AddModule(std::make_unique<RenderModule>());
  Assets::SetRoot(CRATERED_ASSET_DIR);  // the erase shaders; the templates are loaded already
  // A 4 x 2 unit sprite of solid ground whose top edge is at y = 0.
  auto texture = std::make_shared<Texture>(40, 20, Rgba8{120, 90, 40, 255});
  texture->filterMode = FilterMode::Point;
  SceneObject* ground = CreateObject("Destructible Ground");
  ground->transform().SetPosition({0, -1, 0});
  // At 10 pixels per unit, 40 x 20 pixels make 4 x 2 units; the centred pivot at y = -1 then puts
  // the top edge at 0.
  ground->Add<SpriteRenderer>()->sprite =
      Ref<Sprite>(Sprite::Create(Ref<Texture>(texture), Rect{0, 0, 40, 20}, {0.5f, 0.5f}, 10, 1, SpriteMeshType::FullRect));
  ground->Add<PolygonCollider>();
  auto* fracta = ground->Add<Fracta>();
  Frame();
  Explode({0, 0});
  RunFor(0.1f);
  ASSERT_EQ(fracta->eraseMeshes.size(), 1u) << "the request reached the destructible by name";
  const Texture& shown = *fracta->spriteRenderer->sprite->texture;

  // The hole capsule (2 x 1 across the explosion's centre) took the top middle away.
  EXPECT_EQ(shown.GetTexel(20, 18).a, 0);
  // Texel rows count up from the bottom. This one lies near y = -1.8 and the next near x = -1.8,
  // both outside a hole that reaches 1 unit sideways and 0.5 down.
  EXPECT_EQ(shown.GetTexel(20, 2).a, 255);
  EXPECT_EQ(shown.GetTexel(2, 18).a, 255);
  const auto* collider = ground->Get<PolygonCollider>();
  EXPECT_FALSE(collider->OverlapPoint({0, -0.2f})) << "the outline follows the hole";
  EXPECT_TRUE(collider->OverlapPoint({1.5f, -0.2f}));
}

TEST_F(ExplosionTest, ABlastThatReachesItsOwnTankUnhurtShowsNoMissThere) {
  // Point-blank, the blast reaches the shooter too: a hit on it shows its number, but a
  // "MISS" belongs only to a tank the shot was meant for.
  MakePrimaryCamera(0, 0, 5);
  SceneObject* canvas = CreateObject("HUD Canvas");
  UIManager* ui = CreateObject("HUD")->Add<UIManager>();
  ui->HUDCanvas = Ref<Transform>(&canvas->transform());
  ui->damagePopup = Template("templates/DamagePopup.json");
  GroundBox({0, 0});
  struct Case {
    const char* what;
    float shooterX, otherX;  // 3 or more from the blast: reached by the area, 0 damage
    int shownNumbers;
  };
  // At 3.1 the damage is 0, at 1.5 it is 10. The first case shows only the other tank's "MISS";
  // the second adds the shooter's own "10", which makes two.
  const Case cases[] = {
      {"the shooter unhurt, the other missed", 3.1f, -3.1f, 1},
      {"the shooter hurt, the other missed", 1.5f, -3.1f, 2},
  };
  for (const Case& c : cases) {
    SceneObject* shooter = SpawnTank({c.shooterX, RestingY(0)});
    SceneObject* other = SpawnTank({c.otherX, RestingY(0)});
    Frame();
    // Numbers from the first case may still be on the canvas, so only the increase is compared.
    const size_t before = canvas->transform().children().size();
    SceneObject* blast = Explode({0, RestingY(0)});
    // Setting the shooter after the spawn is early enough, because damage is dealt only when the
    // overlaps arrive during RunFor.
    blast->Get<Explosion>()->shooter = Ref<SceneObject>(shooter);
    RunFor(0.1f);
    EXPECT_EQ(canvas->transform().children().size() - before, static_cast<size_t>(c.shownNumbers)) << c.what;
    Destroy(shooter);
    Destroy(other);
    Frame();
  }
}
