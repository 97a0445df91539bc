// A polygon collider added next to a sprite renderer takes the outline of the sprite's
// opaque texels, or the fallback pentagon when there are none.
#include <algorithm>
#include <random>

#include "engine/outlines/SpriteOutline.h"
#include "engine/physics/OutlineTracer.h"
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

// A sprite traced again after holes were cut into some of its rows reads only those rows
// again; its outline is the one a fresh trace of the whole picture gives, also when another
// picture of the same size was traced in between.
TEST(SpriteOutlineRetrace, AfterAChangeOfSomeRowsEqualsAFreshTrace) {
  std::mt19937 rng(3);
  auto ground = std::make_shared<Texture>(120, 60, Rgba8{90, 60, 30, 255});
  for (int x = 0; x < 120; ++x)
    for (int y = 40 + x % 7; y < 60; ++y) ground->SetTexel(x, y, Rgba8{});
  auto other = std::make_shared<Texture>(120, 60, Rgba8{1, 2, 3, 255});
  const auto groundSprite = Sprite::FromTexture(ground, 10), otherSprite = Sprite::FromTexture(other, 10);
  const auto fresh = [&] {
    OutlineTracer tracer;
    OutlineTraceSettings settings;
    settings.rect = groundSprite->rect;
    settings.pivot = groundSprite->pivotPixels();
    settings.pixelsPerUnit = 10;
    const auto texels = std::as_const(*ground).Packed();
    return tracer.Trace({reinterpret_cast<const uint8_t*>(texels.data()) + 3, 120, 60, 4}, settings);
  };
  ASSERT_EQ(SpriteColliderPaths(*groundSprite), fresh());
  for (int round = 0; round < 12; ++round) {
    // A round hole somewhere, as an erase leaves one.
    const int cx = int(rng() % 120), cy = int(rng() % 50), r = 3 + int(rng() % 6);
    for (int y = std::max(cy - r, 0); y <= std::min(cy + r, 59); ++y)
      for (int x = std::max(cx - r, 0); x <= std::min(cx + r, 119); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ground->SetTexel(x, y, Rgba8{});
    if (round % 4 == 3) {
      // The tracer's grid now holds another picture, one whose change count is close behind
      // the ground's (what the ground changed since that count is a texel or two).
      while (other->ChangeCount() + 2 < ground->ChangeCount()) other->SetTexel(0, 0, Rgba8{1, 2, 3, 255});
      SpriteColliderPaths(*otherSprite);
    }
    ASSERT_EQ(SpriteColliderPaths(*groundSprite), fresh()) << "round " << round;
  }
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
