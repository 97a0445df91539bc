// Blend rules per texel, the plain and SSE2 kernels against each other, and erase and stamp
// through whole meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "engine/render/SpanKernels.h"
#include "RasterSettingsTest.h"

namespace engine {
namespace {

// Checks the blend arithmetic at three levels, each leaning on the one before. Single texels are
// compared with hand-written results and with a floating-point formula, then spans blended with
// SIMD on are compared with spans blended with it off, and finally Erase and StampKeepAlpha are
// drawn through the Rasterizer onto whole textures. Random input comes from generators with fixed
// seeds, so a failure repeats on the next run. The SIMD switch is shared state that belongs to no
// object, so the kernel comparison sets it before each group of calls.
struct BlendCase {
  const char* what;
  BlendMode mode;
  Rgba8 src, dst, expected;
};

// Colours are straight, not premultiplied. In "alpha onto translucent" the alpha is 128 + 128 *
// 127/255 = 191.75, stored as 192; red is 255 * 128 / 191.75 = 170 and blue is 255 * 63.75 /
// 191.75 = 85.
const BlendCase kBlendCases[] = {
    {"alpha onto opaque", BlendMode::Alpha, {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
    {"alpha onto transparent keeps the colour", BlendMode::Alpha, {200, 100, 50, 128}, {0, 0, 0, 0}, {200, 100, 50, 128}},
    {"alpha onto translucent", BlendMode::Alpha, {255, 0, 0, 128}, {0, 0, 255, 128}, {170, 0, 85, 192}},
    {"alpha, invisible source", BlendMode::Alpha, {255, 255, 255, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"alpha, opaque source", BlendMode::Alpha, {9, 8, 7, 255}, {1, 2, 3, 4}, {9, 8, 7, 255}},
    {"additive saturates", BlendMode::Additive, {100, 50, 0, 255}, {200, 10, 0, 100}, {255, 60, 0, 255}},
    {"additive weighs by alpha", BlendMode::Additive, {100, 50, 0, 128}, {0, 0, 0, 0}, {50, 25, 0, 128}},
    {"replace copies alpha too", BlendMode::Replace, {10, 20, 30, 0}, {1, 2, 3, 255}, {10, 20, 30, 0}},
    {"erase clears an opaque texel", BlendMode::Erase, {255, 255, 255, 255}, {10, 20, 30, 255}, {0, 0, 0, 0}},
    {"erase clears whatever the source", BlendMode::Erase, {0, 0, 0, 0}, {10, 20, 30, 40}, {0, 0, 0, 0}},
    {"stamp onto opaque", BlendMode::StampKeepAlpha, {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
    {"stamp keeps translucent alpha", BlendMode::StampKeepAlpha, {255, 255, 255, 255}, {0, 0, 0, 77}, {255, 255, 255, 77}},
    {"stamp leaves transparent texels alone", BlendMode::StampKeepAlpha, {255, 0, 0, 255}, {10, 20, 30, 0}, {10, 20, 30, 0}},
};

TEST(BlendRules, EachRuleOnRepresentativeTexels) {
  for (const BlendCase& c : kBlendCases) {
    EXPECT_EQ(Rgba8::Unpack(raster::BlendPixel(c.mode, c.src.Pack(), c.dst.Pack())), c.expected) << c.what;
    // The span kernel gives the same texel in every lane position.
    std::vector<uint32_t> src(7, c.src.Pack()), dst(7, c.dst.Pack());
    // An SSE2 register holds four 32-bit texels, so a length of seven also leaves a remainder that
    // does not fill one.
    raster::BlendSpan(c.mode, src.data(), dst.data(), 7);
    for (uint32_t p : dst) EXPECT_EQ(Rgba8::Unpack(p), c.expected) << c.what << " (span)";
  }
}

// Random texels with alphas drawn mostly from the special values the kernels branch on.
std::vector<uint32_t> RandomTexels(std::mt19937& rng, size_t n) {
  const uint32_t alphas[] = {0, 255, 0, 255, 1, 128, 254};
  std::vector<uint32_t> out(n);
  for (auto& p : out) {
    // Two draws in three pick from the list, where 0 and 255 stand twice; the third takes any
    // alpha.
    uint32_t a = rng() % 3 ? alphas[rng() % 7] : rng() % 256;
    // Colour stays random even under alpha 0, so a kernel that alters the hidden colour of a
    // transparent texel is caught.
    p = (rng() & 0x00FFFFFFu) | a << 24;
  }
  return out;
}

class BlendKernels : public RasterSettingsTest {};

TEST_F(BlendKernels, Sse2AndPlainKernelsAgreeBitForBit) {
  std::mt19937 rng(1);
  const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Replace, BlendMode::Erase,
                             BlendMode::StampKeepAlpha};
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 1 to 67, which covers spans shorter than one register and every remainder
    // after groups of four.
    int n = 1 + int(rng() % 67);
    std::vector<uint32_t> src = RandomTexels(rng, n), dst = RandomTexels(rng, n), tints = RandomTexels(rng, n);
    uint32_t tint = rng();
    for (BlendMode mode : modes) {
      // Blending writes into the destination, so each mode starts both kernels from fresh copies
      // of the same texels.
      std::vector<uint32_t> a = dst, b = dst;
      raster::SetSimdEnabled(true);
      raster::BlendSpan(mode, src.data(), a.data(), n);
      raster::SetSimdEnabled(false);
      raster::BlendSpan(mode, src.data(), b.data(), n);
      ASSERT_EQ(a, b) << "mode " << int(mode) << " round " << round;
    }
    // a and b take one tint for the whole span, c and d a separate tint for each texel.
    std::vector<uint32_t> a = src, b = src, c = src, d = src;
    raster::SetSimdEnabled(true);
    raster::ModulateSpan(a.data(), tint, n);
    raster::ModulateSpan(c.data(), tints.data(), n);
    raster::SetSimdEnabled(false);
    raster::ModulateSpan(b.data(), tint, n);
    raster::ModulateSpan(d.data(), tints.data(), n);
    ASSERT_EQ(a, b);
    ASSERT_EQ(c, d);
  }
}

TEST(BlendRules, AlphaMatchesStraightAlphaCompositing) {
  // Every pair of alphas on a grid, against the floating-point formula.
  for (int sa = 0; sa < 256; sa += 15)
    for (int da = 0; da < 256; da += 15) {
      Rgba8 s{200, 40, 90, uint8_t(sa)}, d{30, 220, 10, uint8_t(da)};
      Rgba8 got = Rgba8::Unpack(raster::BlendPixel(BlendMode::Alpha, s.Pack(), d.Pack()));
      // With both alphas at 120, fa is 0.4706 + 0.4706 * 0.5294 = 0.7197, so the expected alpha is
      // 183.53 and only 184 passes. The 0.51 tolerance is the half step of rounding to nearest
      // plus a little slack.
      double fs = sa / 255.0, fd = da / 255.0, fa = fs + fd * (1 - fs);
      EXPECT_NEAR(got.a, fa * 255, 0.51);
      // Both alphas are 0 here; there is no colour to compare, and mix would divide by zero.
      if (fa == 0) continue;
      auto mix = [&](int cs, int cd) { return (cs * fs + cd * fd * (1 - fs)) / fa; };
      EXPECT_NEAR(got.r, mix(200, 30), 0.51) << sa << " " << da;
      EXPECT_NEAR(got.g, mix(40, 220), 0.51) << sa << " " << da;
      EXPECT_NEAR(got.b, mix(90, 10), 0.51) << sa << " " << da;
    }
}

// Returns separate triangles, three vertices per segment. Neighbouring segments compute their
// shared rim point from the same expression, so no gap opens between them.
std::vector<RasterVertex> Circle(Vec2 c, float radius, int segments, Color color = Color::White()) {
  std::vector<RasterVertex> fan;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    fan.push_back({c, {0.5f, 0.5f}, color});
    fan.push_back({c + Vec2{std::cos(a0), std::sin(a0)} * radius, {0, 0}, color});
    fan.push_back({c + Vec2{std::cos(a1), std::sin(a1)} * radius, {1, 1}, color});
  }
  return fan;
}

// The pixels a mesh covers, found by drawing it opaque onto an empty target.
std::vector<bool> Coverage(const std::vector<RasterVertex>& mesh, int w, int h) {
  Texture t(w, h);
  Rasterizer r(t);
  // Replace stores the source unweighted, so a mesh with alpha 0.3 still leaves nonzero texels. A
  // mesh whose colour packs to 0 would count as covering nothing.
  r.DrawTriangles(mesh, {nullptr, BlendMode::Replace});
  std::vector<bool> covered;
  for (uint32_t p : t.Packed()) covered.push_back(p != 0);
  return covered;
}

TEST(BlendThroughMeshes, EraseMakesEveryCoveredTexelFullyTransparent) {
  const int w = 64, h = 48;
  Texture picture(w, h);
  std::mt19937 rng(4);
  // Setting the top bit keeps every alpha at 128 or more, so no texel is 0 before the erase and an
  // erased one cannot be mistaken for an untouched one.
  for (auto& p : picture.Packed()) p = rng() | 0x80000000u;
  Texture target(w, h);
  Rasterizer r(target);
  r.DrawTexture(picture, {0, 0, float(w), float(h)}, Color::White(), BlendMode::Replace);
  std::vector<uint32_t> before(target.Packed().begin(), target.Packed().end());
  // Whatever texture and colour the erase material carries, covered texels end up (0, 0, 0, 0).
  auto hole = Circle({30.3f, 20.7f}, 15, 32, Color{1, 0, 0, 0.3f});
  r.DrawTriangles(hole, {&picture, BlendMode::Erase});
  std::vector<bool> covered = Coverage(hole, w, h);
  int erased = 0;
  for (size_t i = 0; i < covered.size(); ++i) {
    if (covered[i]) {
      ASSERT_EQ(target.Packed()[i], 0u) << i;
      ++erased;
    } else {
      ASSERT_EQ(target.Packed()[i], before[i]) << i;
    }
  }
  // Guards against a pass with little or nothing covered: the 32-sided polygon of radius 15 lies
  // wholly inside the target and has an area of about 702 texels.
  EXPECT_GT(erased, 600);
}

TEST(BlendThroughMeshes, StampNeverPaintsOntoTransparentTexelsAndKeepsAlpha) {
  const int w = 40, h = 40;
  Texture target(w, h);
  Rasterizer r(target);
  // A picture with an opaque left half, a translucent band and a transparent right part.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t a = x < 16 ? 255 : (x < 24 ? 100 : 0);
      target.SetTexel(x, y, {10, 200, 30, a});
    }
  std::vector<uint32_t> before(target.Packed().begin(), target.Packed().end());
  Texture stamp(8, 8, Rgba8{250, 20, 20, 200});
  // The rectangle reaches past the target on all sides, so every texel is stamped and the checks
  // below need no coverage mask.
  r.DrawTexture(stamp, {-5, -5, 50, 50}, Color::White(), BlendMode::StampKeepAlpha);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba8 was = Rgba8::Unpack(before[size_t(y) * w + x]), now = target.GetTexel(x, y);
      ASSERT_EQ(now.a, was.a) << x << "," << y;
      if (was.a == 0) {
        // The hidden colour must survive too, not just the zero alpha.
        ASSERT_EQ(now, was) << x << "," << y;
      } else {
        // On the opaque part red becomes (250 * 200 + 10 * 55) / 255, about 198, while an
        // unstamped texel would still have 10.
        ASSERT_GT(now.r, 150) << x << "," << y;  // the stamp's red shows
      }
    }
}

}  // namespace
}  // namespace engine
