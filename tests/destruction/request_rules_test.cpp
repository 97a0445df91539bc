// Which requests reach an object: degenerate or missing outlines are ignored, a request that
// swallows the object destroys it, layer filters pick the objects of all-object requests,
// and a triangulation that fails leaves the picture as it was.
#include "DestructionFixture.h"
#include "destruction/FractaBuffer.h"
#include "destruction/FractaManager.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/DebugLabel.h"
#include "geometry/Math2D.h"
#include "geometry/Polygon2DList.h"

#include <random>

using namespace engine;

// The checks run before another Frame(), so a request that had been accepted would still sit in
// eraseEvents and be seen there.
TEST_F(DestructionTest, DegenerateAndMissingRequestsChangeNothing) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(10, 10));
  Frame();
  auto* f = o->Get<Fracta>();
  const double nan = std::nan("");
  auto two = Polygon2D::New();
  two->AddPoint(-1, -1);
  two->AddPoint(1, 1);
  // Three points on the line y = 0 pass a check on the point count alone, but they enclose no
  // area.
  auto flat = Polygon2D::New();
  for (double x : {-1.0, 0.0, 1.0}) flat->AddPoint(x, 0);
  auto notANumber = WorldRect({-1, -1, 2, 2});
  // The corner is overwritten through its shared pointer, so the rectangle keeps four points and
  // one of them is unusable.
  notANumber->pointsList->at(1)->x = nan;
  // A hole-sized square inside the picture with one more corner that is not a number.
  auto halfANumber = WorldRect({-0.2f, -0.2f, 0.4f, 0.4f});
  halfANumber->AddPoint(nan, 0);
  // The last two are a well-formed square at 5 to 6, far from a picture that ends at 0.5, and a
  // null pointer.
  for (const Polygon2DPtr& p : {two, flat, notANumber, halfANumber, WorldRect({5, 5, 1, 1}), Polygon2DPtr()})
    f->DestroyByPolygon(p);
  f->DestroyByCollider(nullptr);
  EXPECT_TRUE(f->eraseEvents.empty());
  EXPECT_TRUE(FractaBuffer::GetList().at(0)->IsFree()) << "no redraw was started";
}

// The request spans -2 to 2 on both axes and the 1 x 1 picture -0.5 to 0.5, so nothing of the
// object would remain to redraw.
TEST_F(DestructionTest, ARequestThatSwallowsTheObjectDestroysItWithoutARedraw) {
  Ref<SceneObject> o(MakeDestructible("Target", SolidSprite(10, 10)));
  Frame();
  // Read after the first Frame(), because setting up the object already counts one redraw.
  const int before = FractaManager::DestructionDebug::bufferUpdates;
  o->Get<Fracta>()->DestroyByPolygon(WorldRect({-2, -2, 4, 4}));
  Frame();
  EXPECT_FALSE(o);
  EXPECT_EQ(FractaManager::DestructionDebug::bufferUpdates, before);
}

// With no collider to give an outline, the picture's own rectangle decides. 20 texels at 10 a unit
// are 2 units wide, so the right edge lies at x = 1: a request starting at 1.1 misses and one
// starting at 0.9 overlaps by 0.1.
TEST_F(DestructionTest, AnObjectWithoutCollidersIsTestedAgainstItsPictureRectangle) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(20, 10), false);
  Frame();
  auto* f = o->Get<Fracta>();
  f->DestroyByPolygon(WorldRect({1.1f, -1, 1, 2}));
  EXPECT_TRUE(f->eraseEvents.empty()) << "beside the picture";
  f->DestroyByPolygon(WorldRect({0.9f, -1, 1, 2}));
  EXPECT_EQ(f->eraseEvents.size(), 1u);
}

TEST_F(DestructionTest, LayerFiltersPickTheObjectsOfAllObjectRequests) {
  SceneObject* a = MakeDestructible("A", SolidSprite(10, 10));
  SceneObject* b = MakeDestructible("B", SolidSprite(10, 10));
  b->Get<Fracta>()->destructionLayer = DestructionLayer::Layer3;
  Frame();
  auto selected = FractaLayer::Create();
  selected->SetLayerType(FractaLayerType::Selected);
  // The rectangle runs from x = -1 to -0.2. It cuts the left part of both pictures without
  // containing them, so a hit shows up as a queued event and not as a destroyed object. With no
  // layer switched on yet, neither object is picked.
  Fracta::DestroyByPolygonAll(WorldRect({-1, -1, 0.8f, 2}), selected);
  EXPECT_TRUE(a->Get<Fracta>()->eraseEvents.empty());
  EXPECT_TRUE(b->Get<Fracta>()->eraseEvents.empty());
  // Slots count from zero, so slot 2 is Layer3, the layer given to B.
  selected->SetLayer(2, true);
  Fracta::DestroyByPolygonAll(WorldRect({-1, -1, 0.8f, 2}), selected);
  EXPECT_TRUE(a->Get<Fracta>()->eraseEvents.empty());
  EXPECT_EQ(b->Get<Fracta>()->eraseEvents.size(), 1u);
  Fracta::DestroyByPolygonAll(WorldRect({-1, -1, 0.8f, 2}));
  EXPECT_EQ(a->Get<Fracta>()->eraseEvents.size(), 1u);
  // No Frame() runs between the requests, so events pile up: B holds the one from the Layer3
  // request and this one, A just this one.
  EXPECT_EQ(b->Get<Fracta>()->eraseEvents.size(), 2u);
  EXPECT_FALSE(selected->GetLayerState(10)) << "ten slots";
}

TEST_F(DestructionTest, AStampOnATurnedObjectKeepsItsRequestedTurnInTheObjectFrame) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(10, 10));
  o->transform().SetRotation(Quat::FromZDegrees(30));
  Frame();
  auto* f = o->Get<Fracta>();
  auto tex = Ref<Texture>(std::make_shared<Texture>(2, 2, Rgba8{255, 0, 0, 255}));
  f->AddModifier(tex, {5, 5}, {0.1f, 0.1f}, 10);
  EXPECT_TRUE(f->modifiers.empty()) << "a stamp that misses the object is not stored";
  f->AddModifier(tex, {0, 0}, {0.2f, 0.1f}, 10);
  ASSERT_EQ(f->modifiers.size(), 1u);
  // The stored turn is the 10 degrees passed in. The object's own 30 degrees are not subtracted,
  // which would have given -20.
  EXPECT_FLOAT_EQ(f->modifiers[0].rotation, 10);
  EXPECT_EQ(f->modifiers[0].material->shader, "Shardline/ModifierShader");
  EXPECT_TRUE(f->modifiersAdded);
}

TEST_F(DestructionTest, StampsAndColliderRequestsAreCarriedIntoTheObjectsFrame) {
  // A 1 x 1 picture scaled (2, 1) and moved to (3, 1).
  SceneObject* o = MakeDestructible("Target", SolidSprite(10, 10));
  o->transform().SetPosition({3, 1, 0});
  o->transform().SetLocalScale({2, 1, 1});
  Frame();
  auto* f = o->Get<Fracta>();
  auto tex = Ref<Texture>(std::make_shared<Texture>(2, 2, Rgba8{255, 0, 0, 255}));
  // The position goes through the inverse of the object's transform: (3.4 - 3) / 2 = 0.2 and (1.2
  // - 1) / 1 = 0.2. The size is divided by the scale alone: 0.4 / 2 = 0.2 and 0.4 / 1 = 0.4.
  f->AddModifier(tex, {3.4f, 1.2f}, {0.4f, 0.4f}, 0);
  ASSERT_EQ(f->modifiers.size(), 1u);
  EXPECT_NEAR(f->modifiers[0].position.x, 0.2f, 1e-5f);
  EXPECT_NEAR(f->modifiers[0].position.y, 0.2f, 1e-5f);
  EXPECT_NEAR(f->modifiers[0].size.x, 0.2f, 1e-5f) << "half-extents in the object's own units";
  EXPECT_NEAR(f->modifiers[0].size.y, 0.4f, 1e-5f);

  // An explosion's hole collider away from the origin erases where it is.
  SceneObject* blast = CreateObject("Hole");
  blast->transform().SetPosition({3.5f, 1, 0});
  blast->Add<BoxCollider>()->size = {0.4f, 0.4f};
  f->DestroyByCollider(Ref<Collider>(blast->Get<BoxCollider>()));
  ASSERT_EQ(f->eraseEvents.size(), 1u);
  // Unlike a stamp, a queued erase polygon is still in world coordinates: the corners lie at x =
  // 3.3 or 3.7 and y = 0.8 or 1.2.
  for (const auto& p : *f->eraseEvents[0].polygon->pointsList) {
    EXPECT_NEAR(std::abs(p->x - 3.5), 0.2, 1e-4);
    EXPECT_NEAR(std::abs(p->y - 1), 0.2, 1e-4);
  }
}

TEST_F(DestructionTest, ARequestTheTriangulatorRefusesKeepsThePicture) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(10, 10));
  Frame();
  auto* f = o->Get<Fracta>();
  const auto before = f->spriteRenderer->sprite->texture->GetTexels();
  // Overlaps the object but is too small to triangulate.
  f->DestroyByPolygon(WorldRect({0.1f, 0.1f, 0.01f, 0.01f}));
  // The overlap test accepts the request, so it is queued. It fails later, when the frame tries to
  // build a mesh from it.
  ASSERT_EQ(f->eraseEvents.size(), 1u);
  Frame();
  EXPECT_TRUE(f->eraseMeshes.empty());
  // The refused event is dropped and not kept for a retry in the next frame.
  EXPECT_TRUE(f->eraseEvents.empty());
  EXPECT_EQ(f->spriteRenderer->sprite->texture->GetTexels(), before);
  EXPECT_TRUE(o->alive());
}

TEST_F(DestructionTest, ARequestOnADestroyedObjectIsIgnored) {
  SceneObject* o = MakeDestructible("Target", SolidSprite(10, 10));
  Frame();
  Ref<Fracta> f(o->Get<Fracta>());
  Destroy(o);
  Frame();
  // This rectangle would hit a live object at the origin, so the empty queue below comes from the
  // object being destroyed.
  f->DestroyByPolygon(WorldRect({-1, -1, 0.8f, 2}));
  EXPECT_TRUE(f->eraseEvents.empty());
}

TEST_F(DestructionTest, SetUpFailuresAreReportedWithTheirMessages) {
  LogCapture log;
  SceneObject* bare = CreateObject("Bare");
  bare->Add<Fracta>();
  SceneObject* own = CreateObject("Own Manager");
  own->Add<FractaManager>();
  Ref<SceneObject> ownObject(own);
  Frame();
  // One error for each faulty object: the Fracta without a sprite renderer and the second manager.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("Fracta: Game object is missing SpriteRenderer Component"));
  EXPECT_TRUE(log.Contains("Fracta: Multiple Managers Detected!"));
  EXPECT_EQ(FractaManager::instance->object().name, "Fracta Manager");
  ASSERT_TRUE(ownObject) << "the scene's own manager object stays";
  EXPECT_EQ(ownObject->Get<FractaManager>(), nullptr) << "without its manager component";
}

TEST_F(DestructionTest, TheDebugLabelCountsEveryBufferRender) {
  MakeDestructible("Target", SolidSprite(10, 10));
  Frame();
  // Called by hand, so the label queue can be read right after the step, first with debug off and
  // then with it on.
  FractaManager::instance->OnLateFrame();
  EXPECT_TRUE(DebugLabel::Queued().empty()) << "off by default";
  FractaManager::instance->debug = true;
  FractaManager::instance->OnLateFrame();  // the step that asks for the label each frame
  const auto labels = DebugLabel::Queued();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "Buffer Updates: 1") << "the first redraw";
  EXPECT_EQ(labels[0].pixelRect, (Rect{10, 10, 500, 20}));
}

// Erase requests and stamps are tested against the object's outlines in the object's own
// frame: the same objects are hit, missed or swallowed as when the outlines are carried into
// the world, on moved, turned, stretched and mirrored objects, with requests across their
// edges, inside, beside and around them.
TEST_F(DestructionTest, RequestsHitTheObjectsTheirWorldOutlinesMeet) {
  // A fixed seed makes a failing round, named in the messages, repeat on the next run.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> unit(0, 1);
  int hits = 0, misses = 0, swallows = 0;
  for (int round = 0; round < 40; ++round) {
    Ref<SceneObject> o(MakeDestructible("Target", SolidSprite(10 + round % 7, 6 + round % 5)));
    o->transform().SetPosition({4 * unit(rng) - 2, 4 * unit(rng) - 2, 0});
    o->transform().SetRotation(Quat::FromZDegrees(360 * unit(rng)));
    // Every fourth round mirrors the object in x. Both scales lie between 0.5 and 2.5 in
    // magnitude, so they are never zero and the transform can be inverted.
    o->transform().SetLocalScale({(round % 4 == 3 ? -1.0f : 1.0f) * (0.5f + 2 * unit(rng)), 0.5f + 2 * unit(rng), 1});
    Frame();
    auto* f = o->Get<Fracta>();
    PolygonList world = Polygon2DList::CreateFromObject(*o);
    ASSERT_FALSE(world.empty());
    // The expected answers come from these world outlines. They hold for the whole round, because
    // no frame runs between its requests and so no queued hole changes the shape.
    for (auto& w : world) w = w->ToWorldSpace(o->transform());
    for (int k = 0; k < 12 && o; ++k) {
      // A turned box, from a sliver to larger than any of the objects.
      const float size = k == 11 ? 12 : 0.05f + 3 * unit(rng);
      // ToRotation takes radians, and 6.3 is just over a full turn. The stamp's turn below is in
      // degrees and is converted for its outline.
      auto request = Polygon2D::CreateFromRect({size, 0.05f + 3 * unit(rng)})->ToRotation(6.3f * unit(rng));
      request->ToOffset(Vector2D(Vec2{6 * unit(rng) - 3, 6 * unit(rng) - 3}));
      bool overlap = false, swallowed = true;
      for (const auto& w : world) {
        overlap = overlap || Math2D::PolyCollidePoly(*request, *w);
        // Meeting one outline is enough for a hit, but a swallow needs every outline inside the
        // request.
        swallowed = swallowed && request->PolyInPoly(*w);
      }
      // Events and stamps add up over the round, so each step is judged by how much the counts
      // grow.
      const size_t events = f->eraseEvents.size(), stamps = f->modifiers.size();
      auto tex = Ref<Texture>(std::make_shared<Texture>(2, 2, Rgba8{255, 0, 0, 255}));
      const Vec2 at{6 * unit(rng) - 3, 6 * unit(rng) - 3};
      const Vec2 stampSize{0.05f + 2 * unit(rng), 0.05f + 2 * unit(rng)};
      const float turn = 360 * unit(rng);
      auto stamp = Polygon2D::CreateFromRect(stampSize)->ToRotation(turn * kDeg2Rad);
      stamp->ToOffset(Vector2D(at));
      bool stampMeets = false;
      for (const auto& w : world) stampMeets = stampMeets || Math2D::PolyCollidePoly(*stamp, *w);
      // The stamp goes first, while the object is certain to exist: the erase request after it may
      // destroy the object.
      f->AddModifier(tex, at, stampSize, turn);
      EXPECT_EQ(f->modifiers.size(), stamps + (stampMeets ? 1 : 0)) << "round " << round << " stamp " << k;
      f->DestroyByPolygon(request);
      // A swallowed object is gone after the frame, which empties the Ref, so the round ends here
      // and f is not used again.
      if (overlap && swallowed) {
        ++swallows;
        Frame();
        EXPECT_FALSE(o) << "round " << round << " request " << k << " swallows the object";
        break;
      }
      EXPECT_EQ(f->eraseEvents.size(), events + (overlap ? 1 : 0)) << "round " << round << " request " << k;
      overlap ? ++hits : ++misses;
    }
    // A survivor is removed before the next round, and the frame carries out the removal.
    if (o) Destroy(o.get());
    Frame();
  }
  // These floors keep the comparison from passing on one-sided draws. There are at most 480
  // requests, and at most one swallow in each of the 40 rounds.
  EXPECT_GT(hits, 50);
  EXPECT_GT(misses, 50);
  EXPECT_GT(swallows, 5);
}
