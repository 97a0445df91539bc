// The rasteriser's fast paths (row paths, runs skipped over transparent texels, runs copied
// from opaque ones, all threads) against the plain one-sample-at-a-time reference, on a
// frame built like a battle: an opaque sky stretched over the screen, backdrop ranges with
// transparent skies of their own at 1.2 to 1.6 texels a pixel and slightly turned by camera
// shake, a tiled ground fill, translucent tinted clouds, a vertex-coloured glow and stamps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/render/Rasterizer.h"
#include "engine/render/SpanKernels.h"

namespace engine {
namespace {

// A quad of `tex` centred at `c`, `w` x `h` pixels, turned by `turn` radians, uv over [0, reps].
void AddQuad(DrawList& list, const Texture& tex, Vec2 c, float w, float h, float turn, float reps, Color tint,
             BlendMode blend = BlendMode::Alpha) {
  const float cs = std::cos(turn), sn = std::sin(turn);
  auto at = [&](float x, float y) { return c + Vec2{x * cs - y * sn, x * sn + y * cs}; };
  list.SetState({&tex, blend});
  list.AddQuad({at(-w / 2, -h / 2), {0, 0}, tint}, {at(w / 2, -h / 2), {reps, 0}, tint},
               {at(w / 2, h / 2), {reps, reps}, tint}, {at(-w / 2, h / 2), {0, reps}, tint});
}

struct Pictures {
  Texture sky{700, 400}, range{800, 160}, fill{64, 64}, cloud{120, 60};
  Pictures() {
    std::mt19937 rng(11);
    for (int y = 0; y < sky.height(); ++y)
      for (int x = 0; x < sky.width(); ++x) sky.SetTexel(x, y, {uint8_t(200 - y / 3), uint8_t(90 + x % 50), 60, 255});
    // A skyline: opaque below, transparent above, a soft texel between.
    for (int y = 0; y < range.height(); ++y)
      for (int x = 0; x < range.width(); ++x) {
        const float top = 90 + 40 * std::sin(x * 0.02f) + 15 * std::sin(x * 0.11f);
        const uint8_t a = y < top - 1 ? 255 : (y < top ? 128 : 0);
        range.SetTexel(x, y, {uint8_t(150 + x % 40), uint8_t(100 + y % 30), 80, a});
      }
    for (auto& p : fill.Packed()) p = (rng() & 0x00FFFFFFu) | 0xFF000000u;
    fill.wrapMode = WrapMode::Repeat;
    for (int y = 0; y < cloud.height(); ++y)
      for (int x = 0; x < cloud.width(); ++x) {
        const float d = std::hypot((x - 60) / 60.0f, (y - 30) / 30.0f);
        cloud.SetTexel(x, y, {255, 250, 240, uint8_t(d < 1 ? 255 * (1 - d) : 0)});
      }
  }
};

void DrawBattleLikeFrame(Texture& target, const Pictures& p, float shake) {
  Rasterizer r(target);
  r.Clear(Rgba8{238, 106, 69, 255});
  DrawList list;
  AddQuad(list, p.sky, {320, 180}, 640 * 1.1f, 360 * 1.1f, 0, 1, Color::White());
  AddQuad(list, p.range, {300, 150}, 800 / 1.2f, 160 / 1.2f, shake, 1, Color::White());
  AddQuad(list, p.range, {330, 110}, 800 / 1.55f, 160 / 1.55f, shake, 1, {0.9f, 0.85f, 0.8f, 1});
  AddQuad(list, p.fill, {320, 45}, 700, 110, shake, 700 / 64.0f * 2.38f, Color::White());
  AddQuad(list, p.cloud, {150, 300}, 150, 75, 0, 1, {1, 0.96f, 0.9f, 0.85f});
  AddQuad(list, p.cloud, {480, 280}, 100, 50, shake, 1, Color::White(), BlendMode::Additive);
  AddQuad(list, p.cloud, {400, 120}, 180, 90, 0.3f, 1, Color::White(), BlendMode::StampKeepAlpha);
  AddQuad(list, p.range, {200, 220}, 300, 60, 0, 1, Color::White(), BlendMode::Replace);
  list.SetState({nullptr, BlendMode::Alpha});
  list.AddTriangle({{20, 20}, {}, {1, 0, 0, 0.2f}}, {{600, 40}, {}, {0, 1, 0, 0.8f}}, {{300, 340}, {}, {0, 0, 1, 0.5f}});
  r.Submit(list);
}

class FastPaths : public ::testing::Test {
 protected:
  void TearDown() override {
    raster::SetReferenceSpans(false);
    Rasterizer::SetMaxThreads(0);
  }
};

TEST_F(FastPaths, BattleLikeFrameMatchesTheReferenceWithinBilinearRounding) {
  const Pictures pictures;
  for (float shake : {0.0f, 0.0004f, -0.003f}) {
    Texture fast(640, 360), threaded(640, 360), reference(640, 360);
    Rasterizer::SetMaxThreads(1);
    DrawBattleLikeFrame(fast, pictures, shake);
    Rasterizer::SetMaxThreads(4);
    DrawBattleLikeFrame(threaded, pictures, shake);
    raster::SetReferenceSpans(true);
    Rasterizer::SetMaxThreads(1);
    DrawBattleLikeFrame(reference, pictures, shake);
    raster::SetReferenceSpans(false);

    EXPECT_TRUE(std::equal(fast.Packed().begin(), fast.Packed().end(), threaded.Packed().begin())) << shake;
    int differing = 0;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 640; ++x) {
        const Rgba8 a = fast.GetTexel(x, y), b = reference.GetTexel(x, y);
        ASSERT_NEAR(a.r, b.r, 1) << "shake " << shake << " at " << x << "," << y;
        ASSERT_NEAR(a.g, b.g, 1) << "shake " << shake << " at " << x << "," << y;
        ASSERT_NEAR(a.b, b.b, 1) << "shake " << shake << " at " << x << "," << y;
        ASSERT_NEAR(a.a, b.a, 1) << "shake " << shake << " at " << x << "," << y;
        differing += a != b;
      }
    // Off by one only where a sample sits next to a texel centre and is read unfiltered.
    EXPECT_LT(differing, 640 * 360 / 20) << shake;
  }
}

TEST_F(FastPaths, ChangedPixelsAreSeenByTheNextDraw) {
  // The coverage of a picture is worked out again after its pixels change, through any of
  // the texture's writers.
  Texture picture(128, 128, Rgba8{0, 0, 0, 0});
  Texture target(128, 128, Rgba8{0, 0, 255, 255});
  Rasterizer r(target);
  r.DrawTexture(picture, {0, 0, 128, 128});
  EXPECT_EQ(target.GetTexel(64, 64), (Rgba8{0, 0, 255, 255}));
  picture.SetTexel(64, 64, {255, 0, 0, 255});
  picture.Packed()[10 * 128 + 10] = 0xFF00FF00u;
  r.DrawTexture(picture, {0, 0, 128, 128});
  EXPECT_EQ(target.GetTexel(64, 64), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(target.GetTexel(10, 10), (Rgba8{0, 255, 0, 255}));
  // A picture drawn into by the rasteriser is seen changed too.
  Rasterizer into(picture);
  into.Clear(Rgba8{255, 255, 255, 255});
  r.DrawTexture(picture, {0, 0, 128, 128});
  EXPECT_EQ(target.GetTexel(100, 100), (Rgba8{255, 255, 255, 255}));
}

}  // namespace
}  // namespace engine
