// Redraws by the erase buffers: holes land where they were requested whatever the object's
// place, turn and scale; stamps lie under later holes; requests share one redraw per object
// and frame; pooled buffers are reused, freed and destroyed when idle.
#include <algorithm>
#include <cmath>
#include <random>

#include "DestructionFixture.h"
#include "destruction/BufferBase.h"
#include "destruction/FractaBuffer.h"
#include "destruction/FractaManager.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteMask.h"
#include "geometry/TriangulationWrapper.h"

using namespace engine;

namespace {

constexpr int kSide = 10;
constexpr Rgba8 kClear{0, 0, 0, 0};

// Texel (i, j) centre of a kSide x kSide picture at 10 texels per unit, in the local frame.
Vec2 TexelCentre(int i, int j) { return {(i + 0.5f) / 10 - 0.5f, (j + 0.5f) / 10 - 0.5f}; }
// Edges count as outside. That makes no difference for rectangles on texel edges, since the
// centres fall halfway between them, at -0.45, -0.35 and so on up to 0.45.
bool Inside(Vec2 p, Rect r) { return p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height; }

}  // namespace

TEST_F(DestructionTest, HolesAndStampsLandWhereRequestedOnMovedTurnedAndScaledObjects) {
  struct Case {
    const char* name;
    Vec3 position;
    float degrees;
    Vec3 scale;
  };
  const Case cases[] = {{"moved", {5, 3, 0}, 0, {1, 1, 1}},
                        {"turned 90", {0, 0, 0}, 90, {1, 1, 1}},
                        {"scaled 2 x 1", {0, 0, 0}, 0, {2, 1, 1}},
                        {"all three", {-4, 2, 0}, 90, {2, 1, 1}}};
  // On texel edges, so that every texel centre is clearly in or out; a stamp beside the hole.
  const Rect hole{-0.2f, 0.1f, 0.5f, 0.6f};
  // The hole covers columns 3 to 7 and rows 6 to 9 and runs past the top edge at 0.5; the stamp
  // covers columns 1 and 2 and rows 1 to 4, so the two do not meet.
  const Rect stamp{-0.4f, -0.4f, 0.2f, 0.4f};
  const Rgba8 red{255, 0, 0, 255};
  auto redTexture = Ref<Texture>(std::make_shared<Texture>(2, 2, red));
  for (const Case& c : cases) {
    SetUp();
    SceneObject* o = MakeDestructible("Target", SolidSprite(kSide, kSide));
    o->transform().SetPosition(c.position);
    o->transform().SetRotation(Quat::FromZDegrees(c.degrees));
    o->transform().SetLocalScale(c.scale);
    Frame();
    auto* f = o->Get<Fracta>();
    f->DestroyByPolygon(LocalRectToWorld(*o, hole));
    // Requested in world units, unturned: in the object's frame it is the local rectangle.
    const Vec3 centre = o->transform().PointToWorld({stamp.x + stamp.width / 2, stamp.y + stamp.height / 2, 0});
    // The size is half the stamp's width and height in world units, so it has to grow with the
    // object's scale: 0.1 x 0.2 becomes 0.2 x 0.2 at scale 2 x 1.
    f->AddModifier(redTexture, centre.xy(), {stamp.width / 2 * c.scale.x, stamp.height / 2 * c.scale.y}, 0);
    Frame();
    // Only the hole leaves an erase mesh; the stamp adds none.
    ASSERT_EQ(f->eraseMeshes.size(), 1u) << c.name;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const Vec2 t = TexelCentre(i, j);
        EXPECT_EQ(Shown(*f, i, j), Inside(t, hole) ? kClear : Inside(t, stamp) ? red : kOpaque)
            << c.name << " texel " << i << ", " << j;
      }
  }
}

TEST_F(DestructionTest, TheFirstRedrawShowsTheSamePictureWithPointFiltering) {
  auto sprite = SolidSprite(kSide, kSide);
  // An off-centre, half-transparent texel: a mirrored or transposed copy would move it, for
  // instance to (6, 4) or (4, 3), and blending it with the buffer's background could change its
  // colour.
  sprite->texture->SetTexel(3, 4, Rgba8{10, 20, 30, 128});
  sprite->texture->filterMode = FilterMode::Bilinear;
  SceneObject* o = MakeDestructible("Target", sprite);
  Frame();
  const auto* f = o->Get<Fracta>();
  ASSERT_TRUE(f->initialized);
  const Sprite& shown = *f->spriteRenderer->sprite;
  EXPECT_NE(&shown, sprite.get()) << "a new sprite";
  EXPECT_EQ(shown.texture->filterMode, FilterMode::Point);
  EXPECT_EQ(shown.texture->GetTexels(), sprite->texture->GetTexels());
}

TEST_F(DestructionTest, AStampLiesUnderLaterAndEarlierHoles) {
  auto red = std::make_shared<Texture>(4, 4, Rgba8{255, 0, 0, 255});
  red->filterMode = FilterMode::Point;
  SceneObject* o = MakeDestructible("Target", SolidSprite(kSide, kSide));
  Frame();
  auto* f = o->Get<Fracta>();
  // A hole in the left half, then a stamp over the whole picture, then a hole at the top
  // right.
  f->DestroyByPolygon(WorldRect({-1, -0.3f, 0.8f, 0.6f}));
  Frame();
  f->AddModifier(Ref<Texture>(red), {0, 0}, {0.5f, 0.5f}, 0);
  Frame();
  f->DestroyByPolygon(WorldRect({0.2f, 0.2f, 1, 1}));
  Frame();
  const Rect first{-1, -0.3f, 0.8f, 0.6f}, second{0.2f, 0.2f, 1, 1};
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      // The object sits unturned and unscaled at the origin, so local texel centres can be
      // compared with world rectangles directly.
      const Vec2 p = TexelCentre(i, j);
      const Rgba8 got = Shown(*f, i, j);
      if (Inside(p, first) || Inside(p, second)) EXPECT_EQ(got, kClear) << i << ", " << j;
      else EXPECT_EQ(got.a, 255) << i << ", " << j;
    }
  // Texel (7, 2) is centred at (0.25, -0.25): right of the first hole, which ends at x -0.2, and
  // below the second, which starts at y 0.2.
  EXPECT_EQ(Shown(*f, 7, 2).r, 255) << "the stamp shows where nothing was cut";
  EXPECT_EQ(Shown(*f, 7, 2).g, 0);
}

TEST_F(DestructionTest, TwoRequestsOnOneObjectInOneFrameShareOneRedraw) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(kSide, kSide));
  Frame();
  auto* f = o->Get<Fracta>();
  const int before = FractaManager::DestructionDebug::bufferUpdates;
  // Clears columns 0 and 1, and the next request columns 8 and 9. Texel 5, centred at 0.05, shows
  // that the picture between the two holes is kept.
  f->DestroyByPolygon(WorldRect({-1, -1, 0.7f, 2}));
  f->DestroyByPolygon(WorldRect({0.3f, -1, 1, 2}));
  EXPECT_EQ(FractaBuffer::GetList().size(), 1u);
  Frame();
  EXPECT_EQ(FractaManager::DestructionDebug::bufferUpdates, before + 1);
  EXPECT_EQ(Shown(*f, 0, 5), kClear);
  EXPECT_EQ(Shown(*f, 9, 5), kClear);
  EXPECT_EQ(Shown(*f, 5, 5), kOpaque);
}

TEST_F(DestructionTest, ThreeObjectsInOneFrameUseThreeBuffersThatAreFreeInTheNext) {
  std::vector<Fracta*> targets;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = MakeDestructible("Target", SolidSprite(kSide, kSide));
    o->transform().SetPosition({float(i) * 3, 0, 0});
    targets.push_back(o->Get<Fracta>());
  }
  Frame();
  const int before = FractaManager::DestructionDebug::bufferUpdates;
  for (Fracta* f : targets) f->DestroyByPolygon(LocalRectToWorld(f->object(), {-1, -1, 0.8f, 2}));
  std::vector<FractaBuffer*> buffers = FractaBuffer::GetList();
  ASSERT_EQ(buffers.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(buffers[i]->destructible.get(), targets[i]);
  Frame();
  EXPECT_EQ(FractaManager::DestructionDebug::bufferUpdates, before + 3);
  for (FractaBuffer* b : FractaBuffer::GetList()) {
    EXPECT_TRUE(b->IsFree());
    EXPECT_FALSE(b->renderCamera->enabled());
    EXPECT_EQ(b->renderCamera->targetTexture.get(), nullptr);
  }
  for (Fracta* f : targets) EXPECT_EQ(Shown(*f, 0, 5), kClear);
}

TEST_F(DestructionTest, AnIdleBufferGoesAndTheNextOneTakesTheNextNumber) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(kSide, kSide));
  Frame();
  ASSERT_EQ(FractaBuffer::GetList().size(), 1u);
  // The exact names rely on the fixture setting FractaBuffer::count to 0 before each test. Each
  // number also has its own place, 200 units further along x: number 1 at 0, number 2 at 200.
  EXPECT_EQ(FractaBuffer::GetList()[0]->object().name, "Buffer (1)");
  EXPECT_EQ(FractaBuffer::GetList()[0]->transform().position(), Vec3(0, 0, -1000));
  RunFor(0.5f);
  EXPECT_EQ(FractaBuffer::GetList().size(), 1u) << "idle for less than bufferMaxIdle";
  // Together with the 0.5 s before, this makes 1.1 s of idling, so the default limit has to lie
  // between those two times.
  RunFor(0.6f);
  EXPECT_TRUE(FractaBuffer::GetList().empty());
  o->Get<Fracta>()->DestroyByPolygon(WorldRect({-1, -1, 0.8f, 2}));
  ASSERT_EQ(FractaBuffer::GetList().size(), 1u);
  EXPECT_EQ(FractaBuffer::GetList()[0]->object().name, "Buffer (2)");
  EXPECT_EQ(FractaBuffer::GetList()[0]->transform().position(), Vec3(200, 0, -1000));
}

TEST_F(DestructionTest, ASuppliedStartingMaterialIsKeptOnlyWhenTheSpriteIsReplaced) {
  for (bool replace : {false, true}) {
    SceneObject* o = MakeDestructible("Target", SolidSprite(kSide, kSide));
    auto* f = o->Get<Fracta>();
    auto red = Ref<Texture>(std::make_shared<Texture>(kSide, kSide, Rgba8{255, 0, 0, 255}));
    // The material carries a red picture and the sprite one of another colour, so the colour shown
    // tells which of the two became the starting picture.
    f->originalSpriteMaterial = Ref<Material>(Material::Create(Material::DefaultSprite()->shader, red));
    f->replaceSprite = replace;
    Frame();
    const Rgba8 expected = replace ? Rgba8{255, 0, 0, 255} : kOpaque;
    EXPECT_EQ(Shown(*f, 5, 5), expected) << "replaceSprite " << replace;
    Destroy(o);
    Frame();
  }
}

TEST_F(DestructionTest, BuffersIdleAsLongAsTheManagerSaysAndSeeOnlyTheirOwnSlab) {
  // SetUp leaves no manager, so one is made here to have its idle time set before the first buffer
  // exists.
  FractaManager::Initialize();
  FractaManager::instance->bufferMaxIdle = 0.3f;
  // A picture with a transparent left column, and an opaque sheet 2 units in front of the
  // buffer camera: beyond its half-unit slab, so the redraw never shows it.
  auto picture = SolidSprite(kSide, kSide);
  for (int y = 0; y < kSide; ++y) picture->texture->SetTexel(0, y, kClear);
  SceneObject* sheet = CreateObject("Sheet");
  sheet->transform().SetPosition({0, 0, -998});
  // At 1 texel per unit the sheet is 100 units wide, far wider than the picture being redrawn, so
  // only its depth can keep its red out of the transparent column.
  sheet->Add<SpriteRenderer>()->sprite = SolidSprite(100, 100, Rgba8{255, 0, 0, 255}, 1);
  SceneObject* o = MakeDestructible("Target", picture);
  Frame();
  EXPECT_EQ(Shown(*o->Get<Fracta>(), 0, 5).a, 0) << "nothing from outside the slab";
  ASSERT_EQ(FractaBuffer::GetList().size(), 1u);
  const FractaBuffer& buffer = *FractaBuffer::GetList()[0];
  EXPECT_TRUE(buffer.IsFree());
  EXPECT_FALSE(buffer.renderCamera->enabled());
  EXPECT_FALSE(buffer.renderCamera->targetTexture);
  EXPECT_EQ(buffer.renderCamera->halfHeight, 1) << "a free buffer's view is back to its default";
  // The idle time counts from the last time the buffer was freed.
  RunFor(0.2f);
  o->Get<Fracta>()->DestroyByPolygon(WorldRect({-0.2f, -0.2f, 0.4f, 0.4f}));
  // The redraw frees the buffer in the first of these 12 frames, which leaves about 0.22 s idle.
  // Counted from the first time it was freed it would be about 0.44 s, past the limit of 0.3 s, so
  // a surviving buffer shows that the count restarted. The 5 frames after that bring it to about
  // 0.32 s.
  RunFor(0.24f);
  EXPECT_EQ(FractaBuffer::GetList().size(), 1u) << "idle for less than the manager's time";
  RunFor(0.1f);
  EXPECT_TRUE(FractaBuffer::GetList().empty()) << "gone after the manager's idle time";
}

TEST_F(DestructionTest, AMeshKindObjectLosesItsSpriteRendererAndShowsItsQuad) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(20, kSide), false, Fracta::TextureType::Mesh);
  Frame();
  EXPECT_EQ(o->Get<SpriteRenderer>(), nullptr);
  const auto* filter = o->Get<MeshFilter>();
  const auto* renderer = o->Get<MeshRenderer>();
  ASSERT_TRUE(filter && renderer && filter->mesh);
  ASSERT_EQ(filter->mesh->vertices.size(), 4u);
  EXPECT_EQ(filter->mesh->vertices[0], Vec3(-1, -0.5f, 0)) << "the picture's local size";
  EXPECT_EQ(filter->mesh->vertices[2], Vec3(1, 0.5f, 0));
  auto* f = o->Get<Fracta>();
  EXPECT_EQ(renderer->material.get(), f->outputMaterial.get());
  f->DestroyByPolygon(WorldRect({-2, -1, 1.5f, 2}));
  Frame();
  // Shown reads through the sprite renderer, which is gone here, so the output texture is read
  // directly. The hole ends at x -0.5: texel 1 is centred at -0.85, inside it, and texel 18 at
  // 0.85, outside.
  EXPECT_EQ(f->outputTexture->GetTexel(1, 5), kClear);
  EXPECT_EQ(f->outputTexture->GetTexel(18, 5), kOpaque);
}

TEST_F(DestructionTest, ChunkingATwoByTwoSpriteGivesFourNamedCellsColumnFirst) {
  Ref<SceneObject> o(MakeDestructible("Rock", SolidSprite(kSide, kSide)));
  o->transform().SetPosition({3, 1, 0});
  // With no counts given the grid is 2 x 2: cells of 5 texels, half a unit, whose centres lie 0.25
  // from the middle on each axis.
  o->Get<Fracta>()->chunks.enabled = true;
  Frame();
  Frame();
  SceneObject* root = engine_->scene().Find("Rock");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root, o.get());
  EXPECT_EQ(root->transform().position(), Vec3(3, 1, 0));
  ASSERT_EQ(root->transform().childCount(), 4);
  const char* names[] = {"Chunk (0, 0)", "Chunk (0, 1)", "Chunk (1, 0)", "Chunk (1, 1)"};
  const Vec3 places[] = {{-0.25f, -0.25f, 0}, {-0.25f, 0.25f, 0}, {0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}};
  for (int i = 0; i < 4; ++i) {
    SceneObject& cell = root->transform().GetChild(i)->object();
    EXPECT_EQ(cell.name, names[i]);
    EXPECT_EQ(cell.transform().localPosition(), places[i]) << names[i];
    ASSERT_NE(cell.Get<Fracta>(), nullptr);
    EXPECT_EQ(cell.Get<SpriteRenderer>()->sprite->rect.width, 5);
  }
  EXPECT_FALSE(o);
}

TEST_F(DestructionTest, LaterRedrawsThatKeepTheLastPictureMatchFullRedrawsTexelForTexel) {
  // Partly transparent on purpose: blending the stamp once too often would give another colour,
  // which an opaque stamp would hide.
  auto red = Ref<Texture>(std::make_shared<Texture>(4, 4, Rgba8{255, 0, 0, 160}));
  auto picture = SolidSprite(30, 20);
  for (int i = 0; i < 30; ++i) picture->texture->SetTexel(i, i % 20, Rgba8{uint8_t(i * 8), 30, 200, 255});
  Fracta* objects[2];
  for (int k = 0; k < 2; ++k) {
    SceneObject* o = MakeDestructible("Target", picture);
    o->transform().SetPosition({0, float(k) * 5, 0});
    o->transform().SetRotation(Quat::FromZDegrees(20));
    o->transform().SetLocalScale({1.5f, 1, 1});
    objects[k] = o->Get<Fracta>();
  }
  Frame();
  // Holes and stamps in turn, some in the same frame, on both objects alike; the second
  // object replays its whole history at every redraw.
  const Vec3 steps[] = {{-0.8f, 0.3f, 0}, {0.2f, -0.4f, 1}, {0.9f, 0.1f, 0}, {-0.1f, 0.2f, 1}, {0.4f, 0.6f, 0}};
  // Here x and y are a place in the object's local frame; z only picks the kind of request, 0 for
  // a hole and 1 for a stamp.
  for (const Vec3& s : steps) {
    for (int k = 0; k < 2; ++k) {
      // The switch is shared by both objects, so each request gets a frame of its own with the
      // right setting in force. The loop ends with it false; TearDown sets it back to true.
      BufferBase::incrementalRedraw = k == 0;
      Fracta& f = *objects[k];
      const Vec2 at = f.transform().PointToWorld({s.x, s.y, 0}).xy();
      if (s.z > 0) f.AddModifier(red, at, {0.6f, 0.4f}, 15);
      else f.DestroyByPolygon(WorldRect({at.x - 0.3f, at.y - 0.25f, 0.6f, 0.5f}));
      Frame();
    }
  }
  EXPECT_EQ(objects[0]->outputTexture->GetTexels(), objects[1]->outputTexture->GetTexels());
  // Two untouched pictures would match as well, so the cleared texels are counted too.
  int erased = 0;
  for (const Rgba8& c : objects[0]->outputTexture->GetTexels()) erased += c.a == 0;
  EXPECT_GT(erased, 20) << "the history did cut holes";
}

// Round and other convex holes (an explosion's) are meshed as a fan from their first corner
// instead of by the triangulator: the picture they leave is the triangulator's, texel for
// texel, on a turned and scaled object, with holes reaching past its edges.
TEST_F(DestructionTest, ConvexHolesMeshedAsFansEraseTheTriangulatorsTexels) {
  std::mt19937 rng(5);
  const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  Fracta* objects[2];
  for (int k = 0; k < 2; ++k) {
    SceneObject* o = MakeDestructible("Target", SolidSprite(60, 40));
    o->transform().SetPosition({0, float(k) * 8, 0});
    o->transform().SetRotation(Quat::FromZDegrees(12));
    o->transform().SetLocalScale({1.3f, 1, 1});
    objects[k] = o->Get<Fracta>();
  }
  Frame();
  for (int round = 0; round < 24; ++round) {
    // A circle or a squashed, turned ellipse of 5 to 40 corners, somewhere over the picture.
    const Vec2 centre{uniform(-3.5f, 3.5f), uniform(-2.5f, 2.5f)};
    // A second radius of 0 stands for a circle: even rounds use the first radius on both axes, odd
    // rounds draw a second one.
    const Vec2 radii{uniform(0.2f, 1.2f), round % 2 ? uniform(0.2f, 1.2f) : 0};
    const int corners = 5 + int(rng() % 36);
    const float turn = uniform(0, 6.3f);
    for (int k = 0; k < 2; ++k) {
      // Picks the fan for the first object and the triangulator for the second. The setting is
      // class-wide, so it stays unchanged until that object's frame is done.
      TriangulationWrapper::convexFan = k == 0;
      auto hole = Polygon2D::New();
      for (int i = 0; i < corners; ++i) {
        const float a = turn + 6.2831853f * float(i) / float(corners);
        const Vec2 local{radii.x * std::cos(a), (radii.y > 0 ? radii.y : radii.x) * std::sin(a)};
        // The hole is laid out in the local frame and then converted, so both objects get it at
        // the same place in their pictures although they stand 8 units apart.
        hole->AddPoint(objects[k]->transform().PointToWorld({centre.x + local.x, centre.y + local.y, 0}).xy());
      }
      objects[k]->DestroyByPolygon(hole);
      Frame();
    }
    // Put back before the assertions below, since a failed one leaves the test at once and
    // TearDown does not restore this switch.
    TriangulationWrapper::convexFan = true;
    const Mesh* fan = objects[0]->eraseMeshes.back().get();
    ASSERT_TRUE(fan && !fan->triangles.empty()) << "round " << round;
    // In a fan each triangle begins at corner 0: five corners give (0, 1, 2), (0, 2, 3) and (0, 3,
    // 4). The check shows that the first object took the fan path, so that the comparison below is
    // not between two results of the triangulator.
    for (size_t t = 0; t < fan->triangles.size(); t += 3) ASSERT_EQ(fan->triangles[t], 0) << "round " << round;
    // Compared in every round because the holes pile up: a difference would carry over into later
    // rounds, and this way the first bad round is named.
    ASSERT_EQ(objects[0]->outputTexture->GetTexels(), objects[1]->outputTexture->GetTexels()) << "round " << round;
  }
  int erased = 0;
  for (const Rgba8& c : objects[0]->outputTexture->GetTexels()) erased += c.a == 0;
  EXPECT_GT(erased, 300) << "the holes were cut";
}

TEST_F(DestructionTest, ChunksArePlacedByPositionOrByPivotAndEmptyCellsAreNotMade) {
  // A 3 x 3 unit picture whose top right quarter is transparent, in 2 x 2 cells.
  struct Case {
    FractaChunks::Offset offset;
    std::vector<const char*> cells;
  };
  const Case cases[] = {
      {FractaChunks::Offset::Transform, {"Chunk (0, 0)", "Chunk (0, 1)", "Chunk (1, 0)"}},
      // Placed by pivots, a cell's fallback outline does not sit where the emptiness test
      // looks for it, so the empty cell is made.
      {FractaChunks::Offset::SpritePivot, {"Chunk (0, 0)", "Chunk (0, 1)", "Chunk (1, 0)", "Chunk (1, 1)"}},
  };
  for (const Case& c : cases) {
    auto picture = SolidSprite(30, 30);
    for (int y = 15; y < 30; ++y)
      for (int x = 15; x < 30; ++x) picture->texture->SetTexel(x, y, kClear);
    const std::string name = "Rock " + std::to_string(int(c.offset));
    SceneObject* o = MakeDestructible(name, picture);
    o->Get<Fracta>()->chunks.enabled = true;
    o->Get<Fracta>()->chunks.chunkOffset = c.offset;
    // The set-up alone: each cell's first redraw gives it a centred sprite of its own.
    o->Get<Fracta>()->Start();
    o->SetActive(false);  // it goes at the end of the frame; it must not start again before
    // Looked up by a cell's name because the source object still exists under the same name as the
    // new root.
    SceneObject* first = engine_->scene().Find("Chunk (0, 0)");
    ASSERT_TRUE(first && first->transform().parent());
    SceneObject* root = &first->transform().parent()->object();
    EXPECT_EQ(root->name, name);
    std::vector<std::string> made;
    for (int i = 0; i < root->transform().childCount(); ++i) {
      SceneObject& cell = root->transform().GetChild(i)->object();
      if (!cell.Get<Fracta>()) continue;  // skipped: going at the end of the frame
      made.push_back(cell.name);
      // Characters 7 and 10 of "Chunk (0, 1)" are the column and row digits; 0 gives -0.5 and 1
      // gives 0.5.
      const float fx = cell.name[7] == '0' ? -0.5f : 0.5f, fy = cell.name[10] == '0' ? -0.5f : 0.5f;
      const Vec2 pivot = cell.Get<SpriteRenderer>()->sprite->pivot;
      if (c.offset == FractaChunks::Offset::Transform) {
        // Half of the 3 unit picture is 1.5 units per cell, so each centre lies 0.75 from the
        // middle.
        EXPECT_EQ(cell.transform().localPosition(), Vec3(fx * 1.5f, fy * 1.5f, 0)) << cell.name;
        EXPECT_EQ(pivot, Vec2(0.5f, 0.5f)) << cell.name;
      } else {
        EXPECT_EQ(cell.transform().localPosition(), Vec3(0, 0, 0)) << cell.name;
        // 0.5 - offset x picture size in units / 6.
        EXPECT_NEAR(pivot.x, 0.5f - fx * 3 / 6, 1e-6f) << cell.name;
        EXPECT_NEAR(pivot.y, 0.5f - fy * 3 / 6, 1e-6f) << cell.name;
      }
    }
    EXPECT_EQ(made, std::vector<std::string>(c.cells.begin(), c.cells.end()));
    Destroy(root);
    Destroy(o);
    Frame();
  }
}

TEST_F(DestructionTest, ASpriteMaskKeepsThePictureBeforeARequestUntilTheNextOne) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(20, kSide));
  auto* mask = o->Add<SpriteMask>();
  Frame();
  auto* f = o->Get<Fracta>();
  // Held by Ref so that the old sprite stays in memory; were it freed, a new sprite could get the
  // same address and the pointer comparisons would prove nothing.
  const Ref<Sprite> before = f->spriteRenderer->sprite;
  f->DestroyByPolygon(WorldRect({-0.2f, -0.2f, 0.4f, 0.4f}));
  EXPECT_EQ(mask->sprite.get(), before.get()) << "the picture the request is cut from";
  Frame();
  EXPECT_NE(f->spriteRenderer->sprite.get(), before.get()) << "the redraw shows a new picture";
  EXPECT_EQ(mask->sprite.get(), before.get()) << "while the mask still holds the old one";
  const Ref<Sprite> holed = f->spriteRenderer->sprite;
  f->DestroyByPolygon(WorldRect({0.5f, -0.2f, 0.2f, 0.4f}));
  // The second request moves the mask on by one picture: it now has the first hole but not the one
  // just requested.
  EXPECT_EQ(mask->sprite.get(), holed.get());
}
