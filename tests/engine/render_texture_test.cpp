// Texture layout, pixel access, wrapping reads, resizing and rectangle copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

TEST(TextureLayout, RowsAreStoredBottomUp) {
  Texture t(3, 2);
  t.SetTexel(0, 0, {1, 0, 0, 255});
  t.SetTexel(2, 0, {2, 0, 0, 255});
  t.SetTexel(0, 1, {3, 0, 0, 255});
  auto packed = t.Packed();
  EXPECT_EQ(Rgba8::Unpack(packed[0]).r, 1);  // (0, 0): bottom-left, first in memory
  EXPECT_EQ(Rgba8::Unpack(packed[2]).r, 2);
  EXPECT_EQ(Rgba8::Unpack(packed[3]).r, 3);  // (0, 1): start of the second row
  EXPECT_EQ(t.Row(1), packed.data() + 3);
  // Packed bytes are r, g, b, a in memory order on this machine.
  Rgba8 c{10, 20, 30, 40};
  uint32_t p = c.Pack();
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&p)[0], 10);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&p)[3], 40);
}

TEST(TextureLayout, ColourConversionsRoundTripEveryByte) {
  for (int v = 0; v < 256; ++v) {
    Rgba8 c{uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(v)};
    EXPECT_EQ(Rgba8::FromColor(c.ToColor()), c) << v;
  }
  EXPECT_EQ(Rgba8::FromColor({-1, 2, std::nanf(""), 0.5f}), (Rgba8{0, 255, 0, 128}));
}

TEST(TexturePixels, ReadsOutsideFollowTheWrapModeAndWritesOutsideAreAssertedOrIgnored) {
  Texture t(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) t.SetTexel(x, y, {uint8_t(x), uint8_t(y), 0, 255});
  struct Case {
    WrapMode wrap;
    int x, y, wantX, wantY;
  };
  const Case cases[] = {
      {WrapMode::Clamp, -5, 1, 0, 1}, {WrapMode::Clamp, 9, 7, 3, 2},   {WrapMode::Clamp, 2, -1, 2, 0},
      {WrapMode::Repeat, -1, 1, 3, 1}, {WrapMode::Repeat, 9, 7, 1, 1}, {WrapMode::Repeat, -4, -3, 0, 0},
  };
  for (const Case& c : cases) {
    t.wrapMode = c.wrap;
    EXPECT_EQ(t.GetTexel(c.x, c.y), (Rgba8{uint8_t(c.wantX), uint8_t(c.wantY), 0, 255})) << c.x << "," << c.y;
  }
  // With checks compiled in (the sanitizer build) a write outside stops the program; without
  // them it changes nothing.
  std::vector<Rgba8> before = t.GetTexels();
  EXPECT_DEBUG_DEATH(t.SetTexel(-1, 0, {9, 9, 9, 9}), "texel write past the picture");
  EXPECT_DEBUG_DEATH(t.SetTexel(4, 0, {9, 9, 9, 9}), "texel write past the picture");
  EXPECT_DEBUG_DEATH(t.SetTexel(0, 3, {9, 9, 9, 9}), "texel write past the picture");
  EXPECT_DEBUG_DEATH(t.Row(3), "texture row past the picture");
  EXPECT_EQ(t.GetTexels(), before);
}

TEST(TexturePixels, SetAllPixelsChecksTheCount) {
  Texture t(2, 2);
  std::vector<Color> good = {Color::Red(), Color::Green(), Color::Blue(), Color::Clear()};
  t.SetTexelColors(good);
  EXPECT_EQ(t.GetTexelColors(), good);
  LogCapture log;
  std::vector<Rgba8> bad(3, Rgba8{1, 1, 1, 1});
  t.SetTexels(bad);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(t.GetTexelColors(), good);
}

TEST(TexturePixels, ResizeFillsAndRejectsBadSizes) {
  Texture t(2, 2, Rgba8{5, 5, 5, 5});
  t.Resize(3, 1, Rgba8{7, 0, 0, 255});
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 1);
  EXPECT_EQ(t.GetTexel(2, 0), (Rgba8{7, 0, 0, 255}));
  LogCapture log;
  t.Resize(-3, 4);
  EXPECT_EQ(t.width(), 0);
  EXPECT_TRUE(t.Empty());
  EXPECT_EQ(t.GetTexel(0, 0), Rgba8{});  // empty textures read as transparent black
  t.Resize(Texture::kMaxSize + 1, 1);
  EXPECT_EQ(t.width(), Texture::kMaxSize);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(TexturePixels, ApplyMarksAChange) {
  Texture t(1, 1);
  uint64_t v = t.Version();
  // Each call counts, even though no pixel changes in between.
  t.Apply();
  t.Apply();
  EXPECT_EQ(t.Version(), v + 2);
}

TEST(TextureSample, PointAndBilinearReadsAtTextureCoordinates) {
  Texture t(2, 2);
  t.SetTexel(0, 0, {0, 0, 0, 255});
  t.SetTexel(1, 0, {200, 0, 0, 255});
  t.SetTexel(0, 1, {0, 100, 0, 255});
  t.SetTexel(1, 1, {200, 100, 0, 255});
  t.filterMode = FilterMode::Point;
  EXPECT_EQ(t.Sample({0.1f, 0.1f}), t.GetTexel(0, 0));
  EXPECT_EQ(t.Sample({0.9f, 0.6f}), t.GetTexel(1, 1));
  t.filterMode = FilterMode::Bilinear;
  // The centre of the picture is the mean of all four texels.
  Rgba8 mid = t.Sample({0.5f, 0.5f});
  EXPECT_NEAR(mid.r, 100, 1);
  EXPECT_NEAR(mid.g, 50, 1);
  // Texel centres give the texel itself.
  EXPECT_EQ(t.Sample({0.75f, 0.25f}), t.GetTexel(1, 0));
  // Beyond the edge: clamp keeps the edge texel, repeat blends with the opposite side.
  t.wrapMode = WrapMode::Clamp;
  EXPECT_EQ(t.Sample({1.0f, 0.25f}).r, 200);
  t.wrapMode = WrapMode::Repeat;
  EXPECT_NEAR(t.Sample({1.0f, 0.25f}).r, 100, 1);
}

// The texel coverage follows changes of a part of the picture by working out only the blocks
// there: after each kind of change it says what one worked out from scratch says.
TEST(TextureCoverage, FollowsPartialChangesAsAFreshOneWould) {
  std::mt19937 rng(7);
  Texture t(77, 41, Rgba8{10, 20, 30, 255});
  const auto check = [&](const char* after) {
    const TexelCoverage& kept = t.Coverage();
    const TexelCoverage fresh(std::as_const(t).Packed().data(), t.width(), t.height());
    EXPECT_EQ(kept.AllTransparent(), fresh.AllTransparent()) << after;
    EXPECT_EQ(kept.AllOpaque(), fresh.AllOpaque()) << after;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); x += 16) {
        const int x1 = std::min(x + 15, t.width() - 1);
        ASSERT_EQ(kept.Transparent(x, x1, y, y), fresh.Transparent(x, x1, y, y)) << after << " at " << x << "," << y;
        ASSERT_EQ(kept.Opaque(x, x1, y, y), fresh.Opaque(x, x1, y, y)) << after << " at " << x << "," << y;
      }
  };
  check("the start");
  for (int round = 0; round < 30; ++round) {
    const int x = int(rng() % 77), y = int(rng() % 41);
    // Fully transparent, partly and fully opaque in turn, so every kind of block comes and goes.
    static constexpr uint8_t kAlpha[3] = {0, 128, 255};
    const Rgba8 c{uint8_t(rng()), 0, 0, kAlpha[(round / 4) % 3]};
    switch (round % 4) {
      case 0: t.SetTexel(x, y, c); break;
      case 1: std::fill_n(t.Row(y), t.width(), c.Pack()); break;
      case 2: {
        const PixelRect r = PixelRect::Intersect({x, y, 20, 9}, t.Bounds());
        uint32_t* p = t.PixelsChangedIn(r);
        for (int yy = r.y; yy < r.yMax(); ++yy)
          for (int xx = r.x; xx < r.xMax(); ++xx) p[size_t(yy) * 77 + size_t(xx)] = c.Pack();
        break;
      }
      default: t.Fill(c); break;
    }
    check(round % 4 == 0 ? "a texel" : round % 4 == 1 ? "a row" : round % 4 == 2 ? "a rectangle" : "a fill");
  }
}

TEST(TextureCopy, CopyPixelsClipsToBothTextures) {
  Texture src(4, 4), dst(3, 3, Rgba8{9, 9, 9, 9});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetTexel(x, y, {uint8_t(x), uint8_t(y), 1, 255});
  // Source rectangle partly outside the source; placement partly outside the destination.
  CopyPixels(src, {2, -1, 5, 3}, dst, 1, 0);
  // Source texels (2..3, 0..1) land at destination x = 1..2, y = 1..2.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      bool copied = x >= 1 && y >= 1;
      Rgba8 want = copied ? Rgba8{uint8_t(x + 1), uint8_t(y - 1), 1, 255} : Rgba8{9, 9, 9, 9};
      EXPECT_EQ(dst.GetTexel(x, y), want) << x << "," << y;
    }
}

TEST(TextureCopy, OverlappingCopyWithinOneTexture) {
  Texture t(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t.SetTexel(x, y, {uint8_t(x), uint8_t(y), 0, 255});
  CopyPixels(t, {0, 0, 3, 3}, t, 1, 1);
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(t.GetTexel(x, y), (Rgba8{uint8_t(x - 1), uint8_t(y - 1), 0, 255}));
}

}  // namespace
}  // namespace engine
