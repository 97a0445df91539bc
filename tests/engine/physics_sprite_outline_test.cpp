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

// Traced again after each of many changes, given only the changed texels' box, the tracer
// keeps the boundaries clear of the change and traces the others: its paths are always those
// of a fresh trace. Changes cut holes and gaps that split pieces, paint blocks that join
// boundaries, reach the picture's edges, and some boxes are larger than what changed.
TEST(OutlineRetrace, AfterAChangeInABoxEqualsAFreshTrace) {
  // A narrow picture, crowded with boundaries, and a wide one whose rows take several words.
  for (const int kW : {64, 150}) {
    SCOPED_TRACE(kW);
    constexpr int kH = 48;
    std::mt19937 rng(17);
    const auto upTo = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<uint8_t> alpha(kW * kH, 0);
    const auto fill = [&](int x0, int y0, int x1, int y1, uint8_t a) {
      for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kW); ++x) alpha[size_t(y * kW + x)] = a;
    };
    fill(0, 0, kW, 14, 255);  // ground
    for (int k = 0; k < kW / 2; ++k) {  // islands, some touching, some with holes
      const int x = upTo(kW), y = upTo(kH), w = 1 + upTo(9), h = 1 + upTo(7);
      fill(x, y, x + w, y + h, 255);
      if (w > 3 && h > 3) fill(x + 1, y + 1, x + w - 1, y + h - 1, 0);
    }
    OutlineTraceSettings settings;
    settings.pivot = {kW / 2.0f, kH / 2.0f};
    settings.pixelsPerUnit = 10;
    const AlphaMaskView mask{alpha.data(), kW, kH, 1};
    OutlineTracer incremental;
    ASSERT_EQ(incremental.Trace(mask, settings), OutlineTracer().Trace(mask, settings));
    for (int round = 0; round < 400; ++round) {
      int x0 = upTo(kW + 8) - 4, y0 = upTo(kH + 8) - 4;
      int x1 = x0, y1 = y0;
      switch (round % 4) {
        case 0: {  // a round hole
          const int r = 1 + upTo(6);
          for (int y = y0 - r; y <= y0 + r; ++y)
            for (int x = x0 - r; x <= x0 + r; ++x)
              if ((x - x0) * (x - x0) + (y - y0) * (y - y0) <= r * r) fill(x, y, x + 1, y + 1, 0);
          x0 -= r, y0 -= r, x1 += r + 1, y1 += r + 1;
          break;
        }
        case 1:  // a thin cut, across or along (some over several 64-texel words)
          if (upTo(2)) x1 = x0 + 1, y1 = y0 + 2 + upTo(20);
          else x1 = x0 + 2 + upTo(140), y1 = y0 + 1 + upTo(2);
          fill(x0, y0, x1, y1, 0);
          break;
        case 2:  // a painted block joining what it meets
          x1 = x0 + 1 + upTo(8), y1 = y0 + 1 + upTo(6);
          fill(x0, y0, x1, y1, 255);
          break;
        default:  // single texels, either way
          for (int k = 0; k < 3; ++k) fill(x0 + k, y0 + k % 2, x0 + k + 1, y0 + k % 2 + 1, uint8_t(upTo(2) * 255));
          x1 = x0 + 3, y1 = y0 + 2;
          break;
      }
      if (round % 5 == 0) x0 -= upTo(4), y0 -= upTo(4), x1 += upTo(4), y1 += upTo(4);  // a box larger than the change
      x0 = std::clamp(x0, 0, kW), y0 = std::clamp(y0, 0, kH), x1 = std::clamp(x1, 0, kW), y1 = std::clamp(y1, 0, kH);
      ASSERT_EQ(incremental.TraceChanged(mask, settings, x0, y0, x1, y1), OutlineTracer().Trace(mask, settings))
          << "round " << round << ", change " << x0 << ", " << y0 << " to " << x1 << ", " << y1;
    }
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
