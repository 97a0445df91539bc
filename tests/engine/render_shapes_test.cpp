// Shape renderers: sprite shapes, tilemaps, lines, meshes and particles.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Grid.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/render_test_helpers.h"

using namespace engine;
using namespace engine::test;

namespace {

// Each test builds a small scene, runs a frame and reads the camera's render texture back,
// comparing the box of pixels of one colour with numbers worked out from world positions. The
// fixture's camera maps ten pixels to a unit, so expected boxes follow from coordinates by hand.
// Shape tests also hold the renderer's reported bounds against what was drawn. The emitter tests
// at the end create their own engine, because they check particle counts and positions rather than
// pixels.
class ShapeTest : public RenderTest {
 protected:
  // 100 x 100 texels over world -5..5: pixel = (world + 5) * 10.
  Camera* Cam() { return AddCamera("Cam", {0, 0, -10}, 100, 100, 5); }

  // Gives a green fill and a red edge, so a test can tell the two apart by colour alone. The
  // returned controller belongs to the new scene object, and its renderer is reached through Get.
  SpriteShapeController* Shape(std::vector<SplinePoint> points, Vec3 pos = {}) {
    SceneObject* o = CreateObject("Shape");
    o->transform().SetPosition(pos);
    auto* c = o->Add<SpriteShapeController>();
    c->spline.points = std::move(points);
    c->fillTexture = Ref<Texture>(Solid(4, 4, kGreen));
    c->edgeTexture = Ref<Texture>(Solid(8, 4, kRed));
    c->edgeHeight = 0.4f;
    o->Add<SpriteShapeRenderer>();
    return c;
  }
  // The pixel box of a world box.
  static std::array<int, 4> PixelsOf(const Bounds& b) {
    // Rounds instead of truncating, because a bound such as 2.2 may come out slightly below 72
    // after the float arithmetic and would then lose a pixel.
    auto px = [](float v) { return int(std::lround((v + 5) * 10)); };
    return {px(b.min().x), px(b.min().y), px(b.max().x), px(b.max().y)};
  }
};

SplinePoint P(float x, float y, SplinePointMode mode = SplinePointMode::Straight) { return {{x, y, 0}, mode}; }

TEST_F(ShapeTest, SpriteShapeEdgesOnlyTheEdgesThatFaceUp) {
  Camera* cam = Cam();
  SpriteShapeController* c = Shape({P(0, 0), P(4, 0), P(4, 2), P(0, 2)});
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  // The top edge carries the strip, half inside the fill and half above it; the sides and
  // the bottom have none.
  EXPECT_EQ(Box(t, [](Rgba8 p) { return p == kRed; }), (std::array<int, 4>{50, 68, 90, 72}));
  // The strip is 0.4 high and centred on y = 2, so it spans 1.8 to 2.2, or rows 68 to 72. It hides
  // the top of the fill, which is why green ends at 68 and not at 70.
  EXPECT_EQ(Box(t, [](Rgba8 p) { return p == kGreen; }), (std::array<int, 4>{50, 50, 90, 68}));
  auto* r = c->Get<SpriteShapeRenderer>();
  // The bounds must take in the strip's upper half as well: 72, not the fill's own 70.
  EXPECT_EQ(PixelsOf(r->bounds()), (std::array<int, 4>{50, 50, 90, 72}));
}

TEST_F(ShapeTest, SpriteShapeBoundsMatchItsDrawingWhateverItsShape) {
  std::vector<std::vector<SplinePoint>> shapes = {
      {P(-3, -2), P(3, -2), P(3, 0, SplinePointMode::Smooth), P(0, 2, SplinePointMode::Smooth),
       P(-3, 0, SplinePointMode::Smooth)},
      {P(-4, -3), P(4, -3), P(2, 1), P(0, 3), P(-2, 1)},
      {P(-1, -1), P(2, -2), P(3, 3, SplinePointMode::Smooth), P(-2, 2)},
  };
  for (size_t i = 0; i < shapes.size(); ++i) {
    // Replaces the engine and its scene, so pointers from the previous round are dead and the
    // camera and shape must be made again.
    SetUp();
    Camera* cam = Cam();
    // The offset from the origin shows that the bounds are in world space and not in the shape's
    // own.
    SpriteShapeController* c = Shape(shapes[i], {0.3f, -0.2f, 0});
    engine_->Frame();
    auto drawn = Box(*cam->targetTexture, [](Rgba8 p) { return p.a > 0; });
    auto expected = PixelsOf(c->Get<SpriteShapeRenderer>()->bounds());
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(drawn[size_t(k)], expected[size_t(k)], 1) << "shape " << i << " side " << k;
  }
}

TEST_F(ShapeTest, SpriteShapeFollowsItsPointsWhenTheyChange) {
  Camera* cam = Cam();
  SpriteShapeController* c = Shape({P(0, 0), P(4, 0), P(4, 2), P(0, 2)});
  auto* r = c->Get<SpriteShapeRenderer>();
  engine_->Frame();
  EXPECT_NEAR(r->bounds().max().y, 2.2f, 1e-5f);
  c->spline.SetPosition(2, {4, 4, 0});
  // Goes in before the old point 3, so the outline runs (0, 0), (4, 0), (4, 4), (2, 5), (0, 2).
  c->spline.InsertPointAt(3, {2, 5, 0}, SplinePointMode::Smooth);
  engine_->Frame();
  EXPECT_GT(r->bounds().max().y, 4.9f);
  EXPECT_GT(c->geometry().outline.size(), 5u);  // the smooth point curves the outline
  // This pixel is at about world (3.5, 3), above the old top at 2.2, so green here means the fill
  // was rebuilt too.
  EXPECT_EQ(At(*cam->targetTexture, 85, 80), kGreen);

  // Too few points: nothing to draw, no bounds, no failure.
  c->spline.RemovePointAt(0);
  // Three removals from five points leave two, which enclose no area. The bounds are asked for
  // before the next frame, so they must not wait for a redraw.
  c->spline.RemovePointAt(0);
  c->spline.RemovePointAt(0);
  EXPECT_FALSE(r->HasBounds());
  engine_->Frame();
  EXPECT_EQ(Count(*cam->targetTexture, [](Rgba8 p) { return p.a > 0; }), 0);
}

TEST_F(ShapeTest, SpriteShapeFillIsTiledAtItsSizeInWorldUnits) {
  Camera* cam = Cam();
  SpriteShapeController* c = Shape({P(0, 0), P(4, 0), P(4, 2), P(0, 2)});
  auto checker = Solid(2, 2, kGreen);
  checker->SetTexel(1, 0, kBlue);
  checker->SetTexel(0, 1, kBlue);
  // Two texels cover one unit and the shape is four units wide, so the picture has to repeat four
  // times.
  checker->wrapMode = WrapMode::Repeat;
  c->fillTexture = Ref<Texture>(checker);
  c->fillPixelsPerUnit = 2;  // each texel half a unit: 5 pixels
  c->edgeTexture = nullptr;
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  // Samples the middle of each 5-pixel texel, starting from the shape's corner at pixel 50: 52 is
  // green, 57 blue, 62 green again.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At(t, 52 + 5 * i, 52), i % 2 == 0 ? kGreen : kBlue) << i;
  EXPECT_EQ(At(t, 52, 57), kBlue);
}

TEST_F(ShapeTest, TilemapKeepsTilesPerCellAndDrawsThemOnTheirCells) {
  Camera* cam = Cam();
  SceneObject* gridObj = CreateObject("Grid");
  gridObj->transform().SetPosition({-5, -5, 0});
  // Half a unit is 5 pixels, the same as the 5 x 5 sprites at 10 pixels per unit, so a tile fills
  // its cell exactly.
  gridObj->Add<Grid>()->cellSize = {0.5f, 0.5f, 0};
  SceneObject* mapObj = CreateObject("Tilemap", &gridObj->transform());
  auto* map = mapObj->Add<Tilemap>();
  mapObj->Add<TilemapRenderer>();
  Ref<Sprite> red = SolidSprite(5, 5, kRed), blue = SolidSprite(5, 5, kBlue);

  EXPECT_EQ(map->cellBounds(), (CellBounds{}));
  map->SetTile({2, 1}, red);
  map->SetTile({-1, 3}, blue);
  map->SetTile({0, 0}, red);
  map->SetTile({0, 0}, blue);  // replaces
  EXPECT_EQ(map->tileCount(), 3);
  EXPECT_EQ(map->GetTile({0, 0}).get(), blue.get());
  EXPECT_EQ(map->GetTile({5, 5}).get(), nullptr);
  // The last two numbers are a size, not an end: x runs from -1 to 2 and y from 0 to 3, four cells
  // each way.
  EXPECT_EQ(map->cellBounds(), (CellBounds{-1, 0, 4, 4}));
  map->SetTile({-1, 3}, nullptr);  // clears
  EXPECT_EQ(map->cellBounds(), (CellBounds{0, 0, 3, 2}));
  // The grid's origin plus the cell times its size: -5 + 2 * 0.5 = -4 and -5 + 1 * 0.5 = -4.5.
  Vec3 corner = map->CellToWorld({2, 1});
  EXPECT_NEAR(corner.x, -4.0f, 1e-6f);
  EXPECT_NEAR(corner.y, -4.5f, 1e-6f);

  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  // Cell (2, 1) covers world x -4..-3.5, y -4.5..-4: pixels 10..15, 5..10.
  EXPECT_EQ(Box(t, [](Rgba8 p) { return p == kRed; }), (std::array<int, 4>{10, 5, 15, 10}));
  EXPECT_EQ(Box(t, [](Rgba8 p) { return p == kBlue; }), (std::array<int, 4>{0, 0, 5, 5}));
}

TEST_F(ShapeTest, LineRendererDrawsAStripOfItsWidthWithItsColours) {
  Camera* cam = Cam();
  SceneObject* o = CreateObject("Line");
  auto* line = o->Add<LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(0, {-4, 0, 0});
  line->SetPosition(1, {0, 0, 0});
  line->SetPosition(2, {0, 4, 0});
  line->SetWidth(0.4f, 0.4f);
  line->SetColors(Color::Red(), Color::Blue());
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  // Half the width is 0.2, or 2 pixels: the level part reaches down to 48 and the upright part
  // right to 52. The ends stop at their points, 10 and 90, with nothing added beyond them.
  EXPECT_EQ(Box(t, [](Rgba8 p) { return p.a > 0; }), (std::array<int, 4>{10, 48, 52, 90}));
  Rgba8 start = At(t, 11, 50), end = At(t, 50, 89);
  EXPECT_GT(start.r, 240);
  EXPECT_GT(end.b, 240);
  EXPECT_EQ(At(t, 45, 55).a, 0);  // the inside of the corner stays empty

  // Local space: the points move with the object.
  line->useWorldSpace = false;
  // The object stood at the origin until now, so the same points move by its position alone: 10
  // pixels right and 10 down.
  o->transform().SetPosition({1, -1, 0});
  engine_->Frame();
  EXPECT_EQ(Box(*cam->targetTexture, [](Rgba8 p) { return p.a > 0; }), (std::array<int, 4>{20, 38, 62, 80}));

  LogCapture log;
  line->SetPosition(7, {});
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(ShapeTest, MeshRendererDrawsTheFiltersMeshWithItsMaterialsTextureOffset) {
  Camera* cam = Cam();
  SceneObject* o = CreateObject("Mesh");
  o->transform().SetPosition({1, 1, 0});
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both triangles run clockwise as the camera sees them and share the diagonal from (0, 0) to (2,
  // 2).
  mesh->triangles = {2, 1, 0, 0, 3, 2};
  o->Add<MeshFilter>()->mesh = Ref<Mesh>(mesh);
  auto* r = o->Add<MeshRenderer>();
  auto halves = Solid(2, 1, kRed);
  halves->SetTexel(1, 0, kBlue);
  halves->wrapMode = WrapMode::Repeat;
  r->material = Ref<Material>(Material::Create("sprite", Ref<Texture>(halves)));
  engine_->Frame();
  EXPECT_EQ(Box(*cam->targetTexture, [](Rgba8 p) { return p == kRed; }), (std::array<int, 4>{60, 60, 70, 80}));
  // The texture coordinate now runs from 0.5 to 1.5, so the left half shows blue and the right
  // half wraps round to red. This relies on the Repeat mode set above.
  r->material->mainTextureOffset = {0.5f, 0};  // scrolls the texture by half its width
  engine_->Frame();
  EXPECT_EQ(Box(*cam->targetTexture, [](Rgba8 p) { return p == kRed; }), (std::array<int, 4>{70, 60, 80, 80}));
}

// Particle positions after some frames of one emitter set-up.
std::vector<Vec3> RunEmitter(uint64_t seed) {
  EngineOptions o;
  o.seed = seed;
  // A new engine for each call, so only the seed can differ between runs.
  Engine engine(o);
  SceneObject* obj = CreateObject("Sparks");
  auto* ps = obj->Add<ParticleSystem>();
  ps->rateOverTime = 30;
  ps->startSpeed = {1, 4};
  ps->spread = 90;
  ps->gravity = {0, -9.81f};
  for (int i = 0; i < 20; ++i) engine.Frame();
  std::vector<Vec3> out;
  for (const auto& p : ps->particles()) out.push_back(p.position);
  return out;
}

TEST(Particles, RepeatExactlyUnderOneSeed) {
  auto a = RunEmitter(7), b = RunEmitter(7), c = RunEmitter(8);
  // Two empty lists would also compare equal, so the repeat check means something only if
  // particles exist.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(Particles, BurstsRatesLifetimesAndTheCap) {
  EngineOptions o;
  o.frameTime = 0.1f;
  Engine engine(o);
  auto* ps = CreateObject("Boom")->Add<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());  // plays on creation
  // Ends the run begun on creation, so that Play below starts a fresh cycle with the new settings
  // and fires the burst at 0.
  ps->Stop(true);
  ps->looping = false;
  ps->duration = 1;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 5}, {0.45f, 3}};
  ps->startLifetime = {0.55f, 0.55f};
  ps->maxParticles = 7;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 5);  // the burst at 0 fires at once
  // Five alive plus three from the burst at 0.45 would be eight, and the cap of 7 lets only two of
  // them in.
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 7);  // the second burst, cut to the cap
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 2);  // the first five lived 0.55 s
  // The time is now 1.1 s: past the duration of 1, and past the 0.55 s life of the last two
  // particles.
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());  // one cycle only
  EXPECT_FALSE(ps->IsAlive());
  // Emitting by hand works even after the system has finished playing.
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ShapeTest, ParticlesAreDrawnWithTheirSizeAndColour) {
  Camera* cam = Cam();
  SceneObject* obj = CreateObject("Puff");
  obj->transform().SetPosition({2, 2, 0});
  auto* ps = obj->Add<ParticleSystem>();
  // Stops the system's own emission, so the single particle from Emit is the only one drawn.
  ps->Stop(true);
  ps->sprite = SolidSprite(4, 4, {255, 255, 255, 255});
  ps->startSpeed = {0, 0};
  // The size sets the drawn width in units whatever the sprite's own 0.4: one unit around (2, 2)
  // is 1.5 to 2.5, or pixels 65 to 75.
  ps->startSize = {1, 1};
  // The white sprite takes on the tint unchanged, and equal start and end colours make the
  // particle's age irrelevant.
  ps->startColor = ps->endColor = Color::Blue();
  ps->Emit(1);
  engine_->Frame();
  EXPECT_EQ(Box(*cam->targetTexture, [](Rgba8 p) { return p.a > 0; }), (std::array<int, 4>{65, 65, 75, 75}));
  EXPECT_EQ(At(*cam->targetTexture, 70, 70), kBlue);
}

}  // namespace
