// Destructible ground in the battle: tanks follow the ground as it is cut (down into a crater,
// never into solid ground beside a cut wall), and pieces cut off the terrain stay ground and
// are removed once they have fallen out of the battlefield.
#include "TankTestSupport.h"
#include "battle/TerrainPiece.h"
#include "destruction/Fracta.h"
#include "engine/data/Assets.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {

class DestructibleGroundTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    engine_->AddModule(std::make_unique<RenderModule>());
    tank_ = Template("templates/TestTank.json");
    Match(GameManager::State::Player, -50, 50, true);
    Assets::SetRoot(CRATERED_ASSET_DIR);  // the erase shaders; the fixtures are loaded
  }
  // A w x h unit slab of ground whose top edge is at y = top, centred on x = 0.
  Fracta* Slab(float w, float h, float top, bool splits = false) {
    auto texture = std::make_shared<Texture>(int(w * 10), int(h * 10), Rgba8{120, 90, 40, 255});
    texture->filterMode = FilterMode::Point;
    SceneObject* o = CreateObject("Ground");
    o->transform().SetPosition({0, top - h / 2, 0});
    o->Add<SpriteRenderer>()->sprite = Ref<Sprite>(Sprite::Create(
        Ref<Texture>(texture), Rect{0, 0, w * 10, h * 10}, {0.5f, 0.5f}, 10, 1, SpriteMeshType::FullRect));
    o->Add<PolygonCollider>();
    o->Add<TerrainPiece>();
    auto* f = o->Add<Fracta>();
    f->split.enabled = splits;
    return f;
  }
  SceneObject* Tank(Vec2 at) { return Spawn(*tank_, Vec3(at), Quat::Identity()); }
  static Polygon2DPtr Box(float x0, float y0, float x1, float y1) {
    auto p = Polygon2D::New();
    p->AddPoint(x0, y0);
    p->AddPoint(x1, y0);
    p->AddPoint(x1, y1);
    p->AddPoint(x0, y1);
    return p;
  }
  Ref<SceneObject> tank_;
};

}  // namespace

TEST_F(DestructibleGroundTest, ATankWhoseGroundIsCutAwayDropsOntoWhatIsLeft) {
  Fracta* ground = Slab(8, 4, 0);
  SceneObject* tank = Tank({0, RestingY(0)});
  RunFor(0.1f);
  EXPECT_NEAR(tank->transform().position().y, RestingY(0), 0.05f);
  ground->DestroyByPolygon(Box(-1.5f, -1.5f, 1.5f, 1));
  RunFor(1);  // it falls 1.5 under gravity
  EXPECT_NEAR(tank->transform().position().y, RestingY(-1.5f), 0.15f) << "on the crater's floor";
  EXPECT_FALSE(ground->object().Get<PolygonCollider>()->OverlapPoint(tank->transform().position().xy()));
}

TEST_F(DestructibleGroundTest, ATankBesideACutWallStaysOutOfTheGround) {
  Fracta* ground = Slab(8, 6, 2);
  RunFor(0.04f);
  // Low ground on the left at y = 0; a wall 2 units high right of x = 0.1, beside the tank's
  // right probe, which starts 1 unit above the tank.
  ground->DestroyByPolygon(Box(-5, 0, 0.1f, 3));
  RunFor(0.04f);
  SceneObject* tank = Tank({0, RestingY(0)});
  RunFor(0.2f);
  const auto* outline = ground->object().Get<PolygonCollider>();
  EXPECT_FALSE(outline->OverlapPoint(tank->transform().position().xy())) << tank->transform().position().y;
  EXPECT_GT(tank->transform().position().y, -0.05f) << "not sunk below the low ground";
}

TEST_F(DestructibleGroundTest, PiecesOfTheTerrainStayGroundAndLeaveWithTheBattlefield) {
  SceneObject* boundary = CreateObject("Battlefield Boundary");
  boundary->tag = "Boundary";
  auto* area = boundary->Add<BoxCollider>();
  area->size = {20, 20};
  area->isTrigger = true;
  Fracta* ground = Slab(8, 2, 0, true);
  RunFor(0.04f);
  ground->DestroyByPolygon(Box(-0.2f, -3, 0.2f, 1));  // cut in two
  RunFor(0.04f);
  std::vector<SceneObject*> pieces;
  for (SceneObject* o : engine_->scene().FindAllWithTag("Ground"))
    if (o->name.rfind("Ground (", 0) == 0) pieces.push_back(o);
  ASSERT_EQ(pieces.size(), 2u);
  for (SceneObject* p : pieces) {
    EXPECT_EQ(p->layer, Layers::Find("Ground"));
    EXPECT_EQ(p->Get<SpriteRenderer>()->sortingLayer, "Ground");
  }
  // One piece comes loose and falls out of the battlefield; the other stays put.
  auto* body = pieces[0]->Add<Body2D>();
  body->SetVelocity({0, -40});
  Ref<SceneObject> loose(pieces[0]), kept(pieces[1]);
  RunFor(1);
  EXPECT_FALSE(loose);
  EXPECT_TRUE(kept);
}

TEST_F(DestructibleGroundTest, ATankHalfOverANarrowCraterRidesOutOfItsWall) {
  Fracta* ground = Slab(8, 4, 0);
  RunFor(0.04f);
  // The left probe (0.2 left of the tank) finds the crater's floor, the right one the rim.
  ground->DestroyByPolygon(Box(-0.3f, -1.5f, 0.1f, 1));
  RunFor(0.04f);
  SceneObject* tank = Tank({0.15f, RestingY(0)});
  RunFor(0.2f);
  const auto* outline = ground->object().Get<PolygonCollider>();
  EXPECT_FALSE(outline->OverlapPoint(tank->transform().position().xy())) << tank->transform().position().y;
}
