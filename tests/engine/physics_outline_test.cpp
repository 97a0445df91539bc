// Outline tracing of alpha masks and the nesting of traced paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/shape/OutlineShape.h"
#include "engine/physics/OutlineTracer.h"

namespace engine {
namespace {

// An alpha-only mask, rows bottom-up.
struct Mask {
  int width, height;
  std::vector<uint8_t> alpha;
  Mask(int w, int h) : width(w), height(h), alpha(size_t(w) * h, 0) {}
  uint8_t& at(int x, int y) { return alpha[size_t(y) * width + x]; }
  bool Opaque(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && alpha[size_t(y) * width + x] > 0;
  }
  void Fill(int x0, int y0, int w, int h, uint8_t value = 255) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) at(x, y) = value;
  }
  void Disc(float cx, float cy, float r, uint8_t value) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) < r * r) at(x, y) = value;
  }
  AlphaMaskView View() const { return {alpha.data(), width, height}; }
};

OutlineTraceSettings PixelUnits() {
  OutlineTraceSettings s;
  s.pixelsPerUnit = 1;
  return s;
}

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double len2 = abx * abx + aby * aby;
  double t = len2 > 0 ? ((p.x - a.x) * abx + (p.y - a.y) * aby) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = p.x - a.x - t * abx, dy = p.y - a.y - t * aby;
  return std::sqrt(dx * dx + dy * dy);
}

double DistanceToPaths(Vec2 p, const std::vector<Path>& paths) {
  double best = 1e30;
  for (const Path& path : paths)
    for (size_t i = 0; i < path.size(); ++i) best = std::min(best, DistanceToSegment(p, path[i], path[(i + 1) % path.size()]));
  return best;
}

// A wavy ground with craters bitten out of its surface, caves below it and a few loose rocks.
Mask CrateredTerrain(int width, int height) {
  Mask m(width, height);
  for (int x = 0; x < width; ++x) {
    const float ground = height * 0.5f + 120 * std::sin(x / 170.0f) + 45 * std::sin(x / 53.0f + 1) + 12 * std::sin(x / 11.0f);
    for (int y = 0; y < height && y < ground; ++y) m.at(x, y) = 255;
  }
  uint32_t seed = 12345;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
  };
  for (int i = 0; i < 14; ++i) {
    const float x = next(0, float(width));
    const float ground = height * 0.5f + 120 * std::sin(x / 170.0f) + 45 * std::sin(x / 53.0f + 1);
    m.Disc(x, ground + next(-20, 20), next(30, 110), 0);
  }
  for (int i = 0; i < 5; ++i) m.Disc(next(100, width - 100.0f), next(60, height * 0.25f), next(15, 45), 0);
  for (int i = 0; i < 3; ++i) m.Disc(next(100, width - 100.0f), next(height * 0.8f, height - 40.0f), next(6, 14), 255);
  return m;
}

TEST(OutlineTracer, RectangleGivesItsFourCornersInLocalUnits) {
  // The same 8x5 block, read from an alpha array, from RGBA texels inside a larger atlas
  // (with the sprite's rect), and through a callback.
  Mask alphaOnly(16, 8);
  alphaOnly.Fill(3, 2, 8, 5);

  const int atlasW = 40, atlasH = 30, rectX = 20, rectY = 10;
  std::vector<uint8_t> rgba(size_t(atlasW) * atlasH * 4, 0);
  for (int y = 0; y < alphaOnly.height; ++y)
    for (int x = 0; x < alphaOnly.width; ++x) rgba[(size_t(rectY + y) * atlasW + rectX + x) * 4 + 3] = alphaOnly.at(x, y);
  rgba[(size_t(5) * atlasW + 5) * 4 + 3] = 255;  // a texel outside the sprite's rect

  OutlineTraceSettings settings;
  settings.pivot = {8, 4};
  settings.pixelsPerUnit = 4;
  OutlineTraceSettings atlasSettings = settings;
  atlasSettings.rect = {float(rectX), float(rectY), 16, 8};

  OutlineTracer tracer;
  const std::vector<std::vector<Path>> results = {
      tracer.Trace(alphaOnly.View(), settings),
      tracer.Trace({rgba.data() + 3, atlasW, atlasH, 4}, atlasSettings),
      tracer.Trace(16, 8, [&](int x, int y) { return alphaOnly.at(x, y); }, settings),
  };
  const Path expected = {{-1.25f, -0.5f}, {0.75f, -0.5f}, {0.75f, 0.75f}, {-1.25f, 0.75f}};
  for (const auto& paths : results) {
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], expected);
  }
}

TEST(OutlineTracer, TwoBlobsOneHoledGiveOuterBoundariesCounterClockwiseAndTheHoleClockwise) {
  Mask m(64, 32);
  m.Fill(4, 4, 24, 24);
  m.Fill(10, 10, 10, 10, 0);  // the hole
  m.Disc(48, 16, 10, 200);

  const std::vector<Path> paths = OutlineTracer().Trace(m.View(), PixelUnits());
  ASSERT_EQ(paths.size(), 3u);
  // Scan order: the holed square (lowest edge), the disc, then the hole.
  EXPECT_NEAR(SignedArea(paths[0]), 576, 1e-3);
  EXPECT_NEAR(SignedArea(paths[1]), 3.14159 * 100, 20);
  EXPECT_NEAR(SignedArea(paths[2]), -100, 1e-3);

  const std::vector<OutlineShape> shapes = GroupOutlines(paths);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].outer, paths[0]);
  ASSERT_EQ(shapes[0].holes.size(), 1u);
  EXPECT_EQ(shapes[0].holes[0], paths[2]);
  EXPECT_EQ(shapes[1].outer, paths[1]);
  EXPECT_TRUE(shapes[1].holes.empty());
}

TEST(OutlineTracer, NothingOpaqueGivesNoPaths) {
  struct Case {
    const char* name;
    uint8_t alpha;
    uint8_t threshold;
    size_t paths;
  };
  const Case cases[] = {
      {"all transparent", 0, 0, 0},
      {"faint at the default threshold", 10, 0, 1},
      {"faint at an equal threshold", 10, 10, 0},
      {"faint above a lower threshold", 10, 9, 1},
  };
  for (const Case& c : cases) {
    Mask m(20, 10);
    m.Fill(0, 0, 20, 10, c.alpha);
    OutlineTraceSettings s;
    s.alphaThreshold = c.threshold;
    EXPECT_EQ(OutlineTracer().Trace(m.View(), s).size(), c.paths) << c.name;
  }
  EXPECT_TRUE(OutlineTracer().Trace(AlphaMaskView{}, {}).empty());
}

TEST(OutlineTracer, BadInputIsReportedAndSafe) {
  LogCapture log;
  EXPECT_TRUE(OutlineTracer().Trace(AlphaMaskView{nullptr, 32, 32}, {}).empty());
  EXPECT_TRUE(OutlineTracer().Trace(8, 8, nullptr, {}).empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);

  log.Clear();
  Mask m(8, 8);
  m.Fill(0, 0, 8, 8);
  OutlineTraceSettings s;
  s.pixelsPerUnit = 0;
  const std::vector<Path> paths = OutlineTracer().Trace(m.View(), s);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0][2], Vec2(0.08f, 0.08f));  // fell back to 100 pixels per unit
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(OutlineTracer, TexelsTouchingOnlyAtACornerAreSeparateAndNeverShareAPoint) {
  // Two 4x4 blocks meeting at the corner (4, 4).
  Mask pair(8, 8);
  pair.Fill(0, 0, 4, 4);
  pair.Fill(4, 4, 4, 4);
  const std::vector<Path> two = OutlineTracer().Trace(pair.View(), PixelUnits());
  ASSERT_EQ(two.size(), 2u);
  for (const Path& p : two) {
    EXPECT_EQ(p.size(), 4u);
    EXPECT_NEAR(SignedArea(p), 16, 1.01);  // less the corner pulled in by a quarter texel
  }
  for (const Vec2& a : two[0])
    for (const Vec2& b : two[1]) EXPECT_GT(Vec2::Distance(a, b), 0.5f);

  // One ring of 4x4 blocks whose inner gap reaches the outside through a corner only: the
  // gap is not a hole, and the single outline passes that corner twice without touching.
  //   y=2: X X X
  //   y=1: X . X
  //   y=0: . X X
  Mask ring(12, 12);
  const int blocks[][2] = {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {2, 1}, {1, 0}, {2, 0}};
  for (const auto& b : blocks) ring.Fill(b[0] * 4, b[1] * 4, 4, 4);
  const std::vector<Path> one = OutlineTracer().Trace(ring.View(), PixelUnits());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(SignedArea(one[0]), 7 * 16, 2.01);  // two corners pulled in
  for (size_t i = 0; i < one[0].size(); ++i)
    for (size_t j = i + 1; j < one[0].size(); ++j) EXPECT_GT(Vec2::Distance(one[0][i], one[0][j]), 0.5f);
}

TEST(OutlineTracer, TerrainOutlineIsCompactAndStaysWithinATexel) {
  const Mask m = CrateredTerrain(2048, 1024);
  OutlineTraceSettings s = PixelUnits();
  const std::vector<Path> paths = OutlineTracer().Trace(m.View(), s);

  size_t points = 0;
  for (const Path& p : paths) points += p.size();
  EXPECT_GT(paths.size(), 5u);  // ground, caves, rocks
  EXPECT_GT(points, 100u);
  EXPECT_LT(points, 1500u);

  // Every point along the simplified outline is near both an opaque and a transparent texel.
  auto nearBoundary = [&](Vec2 p) {
    bool opaque = false, clear = false;
    for (int y = int(std::floor(p.y - 2)); y <= int(p.y + 2); ++y)
      for (int x = int(std::floor(p.x - 2)); x <= int(p.x + 2); ++x) {
        if ((x + 0.5f - p.x) * (x + 0.5f - p.x) + (y + 0.5f - p.y) * (y + 0.5f - p.y) > 1.75f * 1.75f) continue;
        (m.Opaque(x, y) ? opaque : clear) = true;
      }
    return opaque && clear;
  };
  for (const Path& path : paths)
    for (size_t i = 0; i < path.size(); ++i)
      for (float t = 0; t < 1; t += 0.1f) {
        const Vec2 p = Vec2::Lerp(path[i], path[(i + 1) % path.size()], t);
        ASSERT_TRUE(nearBoundary(p)) << p.x << ", " << p.y;
      }

  // Every texel edge of the true boundary is within the tolerance of the outline.
  int checked = 0;
  for (int y = 0; y <= m.height; y += 3)
    for (int x = 0; x < m.width; ++x)
      if (m.Opaque(x, y) != m.Opaque(x, y - 1)) {
        ASSERT_LE(DistanceToPaths({x + 0.5f, float(y)}, paths), s.tolerancePixels + 0.5) << x << ", " << y;
        ++checked;
      }
  EXPECT_GT(checked, 500);
}

TEST(GroupOutlines, NestingDecidesOuterAndHoleWhateverTheWinding) {
  auto square = [](float half, bool counterClockwise) {
    Path p = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    if (!counterClockwise) std::reverse(p.begin(), p.end());
    return p;
  };
  for (int winding = 0; winding < 8; ++winding) {
    // A square with a hole with an island in it, listed smallest first, plus a stray line.
    const std::vector<Path> paths = {square(1, winding & 1), square(3, winding & 2), square(5, winding & 4),
                                     {{0, 0}, {1, 1}}};
    const std::vector<OutlineShape> shapes = GroupOutlines(paths);
    ASSERT_EQ(shapes.size(), 2u) << winding;
    EXPECT_EQ(shapes[0].outer, square(1, true));
    EXPECT_TRUE(shapes[0].holes.empty());
    EXPECT_EQ(shapes[1].outer, square(5, true));
    ASSERT_EQ(shapes[1].holes.size(), 1u);
    EXPECT_EQ(shapes[1].holes[0], square(3, false));
  }
}

}  // namespace
}  // namespace engine
