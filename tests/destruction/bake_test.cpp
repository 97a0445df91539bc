// Sprite shapes and tilemaps are baked once into a sprite destructible, in the frame they
// start and before that frame's physics step, and keep their split settings.
#include <functional>

#include "DestructionFixture.h"
#include "destruction/FractaBuffer.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

using namespace engine;

namespace {

// Runs a callback at its object's physics steps.
class PhysicsStepProbe : public Behaviour {
  ENGINE_TYPE(PhysicsStepProbe, Behaviour)

 public:
  std::function<void()> fn;
  void OnFixedStep() override {
    // An empty std::function throws when called, so a probe without a callback does nothing.
    if (fn) fn();
  }
};
ENGINE_REGISTER(PhysicsStepProbe) {}

class BakeTest : public DestructionTest {
 protected:
  // A 4 x 2 unit white box shape at (3, 1).
  SceneObject* Shape(const std::string& name) {
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition({3, 1, 0});
    auto* controller = o->Add<SpriteShapeController>();
    const Vec3 corners[4] = {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}};
    for (int i = 0; i < 4; ++i) controller->spline.InsertPointAt(i, corners[i]);
    o->Add<SpriteShapeRenderer>();
    // The collider repeats the spline's box, so in the world both span x 1 to 5 and y 0 to 2.
    o->Add<PolygonCollider>()->SetPaths({{{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}});
    return o;
  }
};

}  // namespace

TEST_F(BakeTest, ASpriteShapeBakesAtItsBakeScaleIntoASpriteDestructibleOnGround) {
  // Held by Ref because the bake destroys this object during the frame: the Ref then tests false,
  // which a plain pointer could not show.
  Ref<SceneObject> source(Shape("Terrain"));
  auto* f = source->Add<Fracta>();
  f->textureType = Fracta::TextureType::SpriteShape;
  f->scaledPixelsPerUnit = 20;
  f->pixelsPerUnit = 10;
  // This layer and the centre of mass below are values the baked component must not inherit: it is
  // expected with Layer1 and Default, while the split settings are carried over.
  f->destructionLayer = DestructionLayer::Layer4;
  f->centerOfMass = Fracta::CenterOfMass::RigidbodyOnly;
  f->split.enabled = true;
  f->split.maxSplits = 3;
  // What the first physics step of the bake frame sees.
  bool steppedOnBake = false;
  auto* probe = CreateObject("Probe")->Add<PhysicsStepProbe>();
  probe->fn = [&] {
    // Once the check has passed it is not repeated, so a later step cannot turn the result back to
    // false.
    if (steppedOnBake) return;
    // After the bake the source is named "Buffer: Terrain", so the plain name finds the baked
    // object. Before it, the name would find the source, which has no SpriteRenderer and so fails
    // the check.
    SceneObject* shown = engine_->scene().Find("Terrain");
    const auto* outline = shown ? shown->Get<PolygonCollider>() : nullptr;
    const auto* picture = shown ? shown->Get<SpriteRenderer>() : nullptr;
    // With the box at x 1 to 5 and y 0 to 2, the first point lies 0.2 inside the lower left corner
    // and the second 0.3 above the top edge, so the outline must have about the right size and
    // place to pass both.
    steppedOnBake = outline && picture && picture->sprite && outline->OverlapPoint({1.2f, 0.2f}) &&
                    !outline->OverlapPoint({3, 2.3f});
  };
  Frame();
  EXPECT_TRUE(steppedOnBake) << "the bake and its traced outline are ready for the frame's physics step";

  SceneObject* v = engine_->scene().Find("Terrain");
  ASSERT_NE(v, nullptr);
  EXPECT_NE(v, source.get());
  EXPECT_EQ(v->tag, "Ground");
  EXPECT_EQ(v->layer, Layers::Find("Ground"));
  EXPECT_EQ(source->name, "Buffer: Terrain");
  EXPECT_FALSE(source) << "the buffer object goes after its one bake";

  const auto* renderer = v->Get<SpriteRenderer>();
  ASSERT_TRUE(renderer && renderer->sprite);
  EXPECT_EQ(renderer->sortingLayer, "Ground");
  EXPECT_EQ(renderer->sprite->texture->width(), 80) << "4 units at 20 texels per unit";
  EXPECT_EQ(renderer->sprite->texture->height(), 40);
  EXPECT_FLOAT_EQ(renderer->sprite->pixelsPerUnit, 20);
  EXPECT_EQ(renderer->sprite->texture->GetTexel(40, 20).a, 255) << "the shape was drawn into the bake";
  const auto* mask = v->Get<SpriteMask>();
  ASSERT_TRUE(mask && mask->sprite);
  EXPECT_FLOAT_EQ(mask->sprite->pixelsPerUnit, 10) << "the mask sprite at pixelsPerUnit";
  EXPECT_EQ(v->transform().position(), Vec3(3, 1, -1));

  // The collider is traced from the bake in the bake's own frame: no placeholder.
  const auto* collider = v->Get<PolygonCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->OverlapPoint({1.2f, 0.2f}));
  EXPECT_FALSE(collider->OverlapPoint({3, 2.3f}));

  std::vector<Fracta*> components;
  // Only live components count, so a destroyed one cannot pass for a second Fracta.
  for (Fracta* c : v->GetAll<Fracta>())
    if (c->alive()) components.push_back(c);
  ASSERT_EQ(components.size(), 1u);
  const Fracta& fresh = *components[0];
  EXPECT_EQ(fresh.textureType, Fracta::TextureType::Sprite);
  EXPECT_EQ(fresh.destructionLayer, DestructionLayer::Layer1);
  EXPECT_EQ(fresh.centerOfMass, Fracta::CenterOfMass::Default);
  EXPECT_TRUE(fresh.split.enabled);
  EXPECT_EQ(fresh.split.maxSplits, 3);

  // The new component has a start-up of its own, which must be done by the end of this second
  // frame and must leave the outline in place.
  Frame();
  EXPECT_TRUE(fresh.initialized);
  EXPECT_TRUE(collider->OverlapPoint({1.2f, 0.2f}));
}

TEST_F(BakeTest, ASpriteShapeWithoutOutlineOrShapeIsLeftAsItIs) {
  LogCapture log;
  SceneObject* noCollider = CreateObject("No Collider");
  auto* a = noCollider->Add<Fracta>();
  a->textureType = Fracta::TextureType::SpriteShape;
  // Taking the bounds from the collider makes its absence the reported fault; the other object
  // keeps the default bounds and is reported for its missing renderer.
  a->spriteShapeBounds = Fracta::SpriteShapeBounds::Collider;
  SceneObject* noShape = CreateObject("No Shape");
  noShape->Add<Fracta>()->textureType = Fracta::TextureType::SpriteShape;
  Frame();
  EXPECT_TRUE(log.Contains("Fracta: SpriteShape game object is missing collider"));
  EXPECT_TRUE(log.Contains("Fracta: SpriteShape game object is missing SpriteShapeRenderer"));
  EXPECT_EQ(noCollider->Get<Fracta>(), a);
  EXPECT_TRUE(noShape->alive());
}

TEST_F(BakeTest, ATilemapBakesWithoutMaskOnTheDefaultSortingLayer) {
  Ref<SceneObject> source(CreateObject("Tiles"));
  auto* tilemap = source->Add<Tilemap>();
  source->Add<TilemapRenderer>();
  auto tile = SolidSprite(10, 10);
  // Each tile is 10 texels at 10 per unit, so 1 unit wide. Three of them fill x 0 to 3, which at
  // the bake scale of 10 gives the width of 30 expected below.
  for (int x = 0; x < 3; ++x) tilemap->SetTile({x, 0}, tile);
  auto* f = source->Add<Fracta>();
  f->textureType = Fracta::TextureType::Tilemap;
  f->scaledPixelsPerUnit = 10;
  Frame();
  SceneObject* v = engine_->scene().Find("Tiles");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(source->name, "Tilemap");
  EXPECT_FALSE(source) << "gone with the buffer object it was moved under";
  EXPECT_EQ(engine_->scene().Find("Buffer: Tiles"), nullptr);
  EXPECT_EQ(v->Get<SpriteMask>(), nullptr);
  const auto* renderer = v->Get<SpriteRenderer>();
  ASSERT_TRUE(renderer && renderer->sprite);
  EXPECT_EQ(renderer->sortingLayer, "Default");
  EXPECT_EQ(renderer->sprite->texture->width(), 30);
  // Texel (15, 5) lies in the middle of the second tile, as does the collider point (1.4, 0.5)
  // below.
  EXPECT_EQ(renderer->sprite->texture->GetTexel(15, 5), kOpaque);
  ASSERT_NE(v->Get<PolygonCollider>(), nullptr);
  EXPECT_TRUE(v->Get<PolygonCollider>()->OverlapPoint({1.4f, 0.5f}));
}
