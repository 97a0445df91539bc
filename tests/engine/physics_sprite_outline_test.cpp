// A polygon collider added next to a sprite renderer takes the outline of the sprite's
// opaque texels, or the fallback pentagon when there are none.
#include "engine/shape/PathGeometry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "physics_test_support.h"

namespace engine::physics_test {
namespace {

// A 40 x 20 texture, 10 texels per unit, pivot in the middle, opaque where `opaque` says.
SceneObject* SpriteObject(SceneObject* o, const std::function<bool(int, int)>& opaque) {
  auto texture = std::make_shared<Texture>(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (opaque(x, y)) texture->SetTexel(x, y, {255, 255, 255, 255});
  texture->Apply();
  o->Add<SpriteRenderer>()->sprite = Sprite::FromTexture(texture, 10);
  return o;
}

TEST_F(PhysicsTest, PolygonColliderIsTracedFromTheSprite) {
  // Opaque texels x 10..29, y 5..14: local x -1..1, y -0.5..0.5, with a 4 x 4 texel hole.
  SceneObject* o = SpriteObject(Make("Rock", {0, 0}), [](int x, int y) {
    const bool block = x >= 10 && x < 30 && y >= 5 && y < 15;
    const bool hole = x >= 18 && x < 22 && y >= 8 && y < 12;
    return block && !hole;
  });
  auto* polygon = o->Add<PolygonCollider>();
  ASSERT_EQ(polygon->pathCount(), 2);
  const PathBounds outer = BoundsOf(polygon->GetPath(0));
  EXPECT_NEAR(outer.min.x, -1, 1e-4f);
  EXPECT_NEAR(outer.max.x, 1, 1e-4f);
  EXPECT_NEAR(outer.min.y, -0.5f, 1e-4f);
  EXPECT_NEAR(outer.max.y, 0.5f, 1e-4f);
  EXPECT_TRUE(polygon->OverlapPoint({-0.5f, 0}));
  EXPECT_FALSE(polygon->OverlapPoint({0, 0}));  // in the hole
  EXPECT_TRUE(Physics::OverlapPoint({0.9f, 0.4f}) == polygon);
}

TEST_F(PhysicsTest, SpriteWithNothingOpaqueGetsTheScaledPentagon) {
  SceneObject* o = SpriteObject(Make("Empty", {0, 0}), [](int, int) { return false; });
  auto* polygon = o->Add<PolygonCollider>();
  ASSERT_EQ(polygon->pathCount(), 1);
  // Half the picture's width: 40 texels / (2 * 10 per unit).
  EXPECT_EQ(polygon->points(), PolygonCollider::FallbackPentagon(2));
  EXPECT_NEAR(polygon->points()[1].x / 2, -0.9510565f, 1e-6f);
  EXPECT_NEAR(polygon->points()[1].y / 2, 0.309017f, 1e-6f);
}

}  // namespace
}  // namespace engine::physics_test
