// Coverage, sampling, clipping, the matrix path and threading of the software rasteriser.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SpanKernels.h"
#include "RasterSettingsTest.h"

namespace engine {
namespace {

// Texture coordinates and colour have defaults, so coverage tests pass positions alone and draw
// opaque white, which can't be confused with an untouched pixel.
RasterVertex V(float x, float y, float u = 0, float v = 0, Color c = Color::White()) { return {{x, y}, {u, v}, c}; }
// The world-space counterpart for the matrix tests. Its colour is fixed to white, so those tests
// can only tell drawn from not drawn.
WorldVertex W(float x, float y, float z, float u = 0, float v = 0) { return {{x, y, z}, {u, v}, Color::White()}; }

// The value of a texel in a new texture that nothing has drawn on. The coverage checks compare
// against it, so what they draw must differ from it in at least one channel.
constexpr Rgba8 kNone{0, 0, 0, 0};
// With no texture the vertex colour alone is written, and Replace ignores what was there before,
// so a covered pixel ends up the same however often it is hit.
const DrawState kReplace{nullptr, BlendMode::Replace};

// Brute-force coverage of one pixel centre: inside, or on a left or top edge (y up).
bool ReferenceCovers(Vec2 a, Vec2 b, Vec2 c, double px, double py) {
  // Corners are first rounded to the nearest 1/256 pixel: 1.3 becomes 333/256 = 1.30078125. The
  // products below are then exact in double for coordinates of this size, so comparing e and area
  // with zero is reliable.
  auto snap = [](Vec2 p) { return std::pair{std::round(p.x * 256.0) / 256.0, std::round(p.y * 256.0) / 256.0}; };
  auto [ax, ay] = snap(a);
  auto [bx, by] = snap(b);
  auto [cx, cy] = snap(c);
  // Twice the signed area, positive when the corners run counterclockwise with y up. Zero means
  // the snapped corners are collinear or coincide, and such a triangle covers nothing.
  double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  if (area == 0) return false;
  // Exchanging two corners reverses the winding, so the inside is to the left of every edge and
  // one sign test serves both orientations.
  if (area < 0) {
    std::swap(bx, cx);
    std::swap(by, cy);
  }
  const double xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    // Positive when the pixel centre lies to the left of the edge from corner i to corner j, zero
    // when it lies exactly on the edge's line.
    double e = (xs[j] - xs[i]) * (py - ys[i]) - (ys[j] - ys[i]) * (px - xs[i]);
    // Going counterclockwise, a left edge runs downwards and a top edge runs towards smaller x.
    // Two triangles sharing an edge walk it in opposite directions, so exactly one of them owns
    // the centres on it.
    bool leftOrTop = ys[i] > ys[j] || (ys[i] == ys[j] && xs[j] < xs[i]);
    if (e < 0 || (e == 0 && !leftOrTop)) return false;
  }
  return true;
}

// Compares whole packed pixels, so all four channels must match; each comparison adds 0 or 1.
int CountValue(const Texture& t, uint32_t value) {
  int n = 0;
  for (uint32_t p : t.Packed()) n += p == value;
  return n;
}

TEST(RasterCoverage, RightTriangleThroughPixelCentres) {
  // Left edge on the centres of column 0 (kept), bottom edge on the centres of row 0 (dropped),
  // hypotenuse through centres (dropped): rows 1..3 keep 3, 2 and 1 pixels.
  Texture target(8, 8);
  Rasterizer r(target);
  r.DrawTriangle(V(0.5f, 0.5f), V(4.5f, 0.5f), V(0.5f, 4.5f), kReplace);
  std::vector<std::pair<int, int>> covered;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (target.GetTexel(x, y) != kNone) covered.emplace_back(x, y);
  // Listed row by row, in the order of the scan above. In row 1 the centre (3.5, 1.5) has x + y =
  // 5, which puts it on the hypotenuse, so that row stops at x = 2.
  std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}};
  EXPECT_EQ(covered, expected);
}

// Draws each triangle on a fresh target and compares every pixel with ReferenceCovers. The fixed
// seed makes a failing trial repeatable, and the message prints its corners.
TEST(RasterCoverage, RandomTrianglesMatchPixelCentreRule) {
  std::mt19937 rng(7);
  // The range reaches past the 32 x 32 target on all sides, so many triangles are also clipped by
  // its edges.
  std::uniform_real_distribution<float> coord(-8.0f, 40.0f);
  std::uniform_int_distribution<int> grid(-2 * 256, 34 * 256);
  for (int trial = 0; trial < 400; ++trial) {
    Vec2 p[3];
    for (auto& q : p) {
      // Half the triangles have corners on the 1/256 grid, many of them on pixel centres.
      if (trial % 2) q = {coord(rng), coord(rng)};
      else q = {grid(rng) / 256.0f, grid(rng) / 256.0f};
      // Every fourth trial moves all three corners onto pixel centres, for example (3.2, 7.9) to
      // (3.5, 7.5). Edges then often pass exactly through other centres, where only the
      // left-or-top rule decides.
      if (trial % 4 == 0) q = {std::floor(q.x) + 0.5f, std::floor(q.y) + 0.5f};
    }
    Texture target(32, 32);
    Rasterizer r(target);
    r.DrawTriangle(V(p[0].x, p[0].y), V(p[1].x, p[1].y), V(p[2].x, p[2].y), kReplace);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        bool expected = ReferenceCovers(p[0], p[1], p[2], x + 0.5, y + 0.5);
        ASSERT_EQ(target.GetTexel(x, y) != kNone, expected)
            << "trial " << trial << " pixel " << x << "," << y << " triangle (" << p[0].x << "," << p[0].y << ") ("
            << p[1].x << "," << p[1].y << ") (" << p[2].x << "," << p[2].y << ")";
      }
    }
  }
}

// Additive drawing counts how often each pixel is covered: 40 per cover.
const Color kCountColor{40 / 255.0f, 0, 0, 1};
// One cover leaves 40 in the red channel and two leave 80, so an overlap shows up as clearly as a
// gap, which leaves 0. Replace would hide the overlap.
const DrawState kCount{nullptr, BlendMode::Additive};

TEST(RasterCoverage, TwoTrianglesOfAQuadNeitherOverlapNorLeaveAGap) {
  struct Case {
    Vec2 a, b, c, d;
  };
  // The square's diagonal runs through the centres (0.5, 0.5), (1.5, 1.5) and so on, and the
  // diamond's sloping sides also hit centres, such as (11.5, 0.5), so ties occur on shared and on
  // outer edges.
  const Case cases[] = {
      {{0, 0}, {16, 0}, {16, 16}, {0, 16}},                      // pixel-aligned square
      {{1.3f, 2.7f}, {14.1f, 0.5f}, {15.5f, 13.2f}, {0.5f, 15.5f}},  // irregular quad
      {{8, -3}, {19, 8}, {8, 19}, {-3, 8}},                      // diamond, clipped by the target
  };
  for (const Case& q : cases) {
    Texture target(16, 16);
    Rasterizer r(target);
    // The two triangles share the edge from a to c and walk it in opposite directions.
    r.DrawTriangle(V(q.a.x, q.a.y, 0, 0, kCountColor), V(q.b.x, q.b.y, 0, 0, kCountColor),
                   V(q.c.x, q.c.y, 0, 0, kCountColor), kCount);
    r.DrawTriangle(V(q.a.x, q.a.y, 0, 0, kCountColor), V(q.c.x, q.c.y, 0, 0, kCountColor),
                   V(q.d.x, q.d.y, 0, 0, kCountColor), kCount);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // A pixel that either triangle should own must hold exactly one cover. A value of 80 would
        // mean that both claimed a centre on the diagonal.
        bool inQuad = ReferenceCovers(q.a, q.b, q.c, x + 0.5, y + 0.5) || ReferenceCovers(q.a, q.c, q.d, x + 0.5, y + 0.5);
        ASSERT_EQ(target.GetTexel(x, y).r, inQuad ? 40 : 0) << x << "," << y;
      }
    }
  }
}

// A 12 x 9 grid of 4 x 4 quads from `origin`, inner corners moved by up to `jitter`, each quad
// split along a random diagonal.
std::vector<RasterVertex> QuadGridMesh(Vec2 origin, float jitter, unsigned seed) {
  // The same seed gives the same jitter and diagonals on every run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> move(-jitter, jitter);
  const int nx = 12, ny = 9;
  // Corners are stored once, row by row with nx + 1 = 13 to a row, and neighbouring quads read the
  // same entry. Shared edges therefore have bit-identical end points, without which the mesh
  // itself could have cracks.
  std::vector<Vec2> corner((nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      Vec2 p = origin + Vec2{i * 4.0f, j * 4.0f};
      // Corners on the left and right border keep their x, and those on the bottom and top keep
      // their y. They may slide along the border but not off it, so the outline stays exactly 48 x
      // 36.
      if (i > 0 && i < nx) p.x += move(rng);
      if (j > 0 && j < ny) p.y += move(rng);
      corner[j * (nx + 1) + i] = p;
    }
  std::vector<RasterVertex> tris;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      Vec2 a = corner[j * (nx + 1) + i], b = corner[j * (nx + 1) + i + 1];
      Vec2 c = corner[(j + 1) * (nx + 1) + i + 1], d = corner[(j + 1) * (nx + 1) + i];
      auto add = [&](Vec2 p) { tris.push_back(V(p.x, p.y, 0, 0, kCountColor)); };
      // Either the diagonal from a to c or the one from b to d. Both branches emit six vertices,
      // two whole triangles.
      if (rng() % 2) {
        add(a), add(b), add(c), add(a), add(c), add(d);
      } else {
        add(a), add(b), add(d), add(b), add(c), add(d);
      }
    }
  return tris;
}

TEST(RasterCoverage, MeshesCoverTheirRectangleExactlyOnce) {
  // Jittered corners on whole pixels; and an unjittered grid whose shared edges all run through
  // pixel centres, where both neighbours could claim (or drop) the same pixels.
  struct Case {
    Vec2 origin;
    float jitter;
  };
  for (const Case& c : {Case{{0, 0}, 1.9f}, Case{{0.5f, 0.5f}, 0.0f}}) {
    Texture target(50, 40);
    Rasterizer r(target);
    r.DrawTriangles(QuadGridMesh(c.origin, c.jitter, 3), kCount);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) {
        double cx = x + 0.5, cy = y + 0.5;
        // Centres exactly on the outline count as neither inside nor outside, so they may hold 0
        // or 40. This matters for the grid at (0.5, 0.5), whose outline passes through the centres
        // of columns 0 and 48 and of rows 0 and 36.
        bool inside = cx > c.origin.x && cx < c.origin.x + 48 && cy > c.origin.y && cy < c.origin.y + 36;
        bool outside = cx < c.origin.x || cx > c.origin.x + 48 || cy < c.origin.y || cy > c.origin.y + 36;
        uint8_t v = target.GetTexel(x, y).r;
        ASSERT_TRUE(v == 0 || v == 40) << "overlap at " << x << "," << y << " jitter " << c.jitter;
        if (inside) {
          ASSERT_EQ(v, 40) << "gap at " << x << "," << y << " jitter " << c.jitter;
        }
        if (outside) {
          ASSERT_EQ(v, 0) << x << "," << y;
        }
      }
  }
}

TEST(RasterCoverage, CircleFanHasNoOverlapsOrCracks) {
  Texture target(64, 64);
  Rasterizer r(target);
  std::vector<RasterVertex> fan;
  const Vec2 c{31.37f, 30.81f};
  const int n = 32;
  for (int i = 0; i < n; ++i) {
    // The end angle of one slice is computed by the same expression as the start angle of the
    // next, so the neighbouring slices get identical rim points.
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    fan.push_back(V(c.x, c.y, 0, 0, kCountColor));
    fan.push_back(V(c.x + 25 * std::cos(a0), c.y + 25 * std::sin(a0), 0, 0, kCountColor));
    fan.push_back(V(c.x + 25 * std::cos(a1), c.y + 25 * std::sin(a1), 0, 0, kCountColor));
  }
  r.DrawTriangles(fan, kCount);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The fan is a 32-sided polygon, whose sides come as near to the centre as 25 · cos(π/32),
      // about 24.88. Pixels closer than 24 are surely inside and those beyond 25.5 surely outside;
      // the band between is only checked for overlap.
      float d = std::hypot(x + 0.5f - c.x, y + 0.5f - c.y);
      uint8_t v = target.GetTexel(x, y).r;
      ASSERT_TRUE(v == 0 || v == 40) << "overlap at " << x << "," << y;
      if (d < 24.0f) {
        ASSERT_EQ(v, 40) << "crack at " << x << "," << y;
      }
      if (d > 25.5f) {
        ASSERT_EQ(v, 0) << x << "," << y;
      }
    }
}

TEST(RasterClipping, ScissorAndTargetEdgesKeepTheSamePixelsInside) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-30.0f, 70.0f);
  std::vector<RasterVertex> tris;
  for (int i = 0; i < 60; ++i) {
    Color c{(rng() % 256) / 255.0f, (rng() % 256) / 255.0f, (rng() % 256) / 255.0f, 1};
    tris.push_back(V(coord(rng), coord(rng), 0, 0, c));
    tris.push_back(V(coord(rng), coord(rng), 0, 0, c));
    tris.push_back(V(coord(rng), coord(rng), 0, 0, c));
  }
  // Reference: a target big enough to hold everything, shifted by (40, 40).
  Texture big(160, 160);
  Rasterizer rb(big);
  std::vector<RasterVertex> shifted = tris;
  // A whole-pixel shift leaves each corner where it was relative to the pixel centres, so coverage
  // should not change. Coordinates from -30 to 70 become 10 to 110 and fit the big target.
  for (auto& v : shifted) v.pos += Vec2{40, 40};
  rb.DrawTriangles(shifted, kReplace);

  // The fill colour is a marker: any write outside the scissor replaces it and fails the
  // comparison.
  Texture small(40, 40, Rgba8{1, 2, 3, 4});
  Rasterizer rs(small);
  const PixelRect scissor{5, 8, 20, 25};
  rs.SetScissor(scissor);
  rs.DrawTriangles(tris, kReplace);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Later triangles overwrite earlier ones in both pictures, so this also checks that clipping
      // keeps the drawing order and the interpolated colours.
      Rgba8 expected = scissor.Contains(x, y) ? big.GetTexel(x + 40, y + 40) : Rgba8{1, 2, 3, 4};
      ASSERT_EQ(small.GetTexel(x, y), expected) << x << "," << y;
    }
}

TEST(RasterClipping, HugeTriangleIsClippedWithoutLosingItsMapping) {
  // A triangle far larger than the fixed-point range, textured so that one texel lands on one
  // pixel: the target must show the texture tiled from the origin.
  Texture tex(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tex.SetTexel(x, y, {uint8_t(x * 16), uint8_t(y * 16), 7, 255});
  tex.filterMode = FilterMode::Point;
  tex.wrapMode = WrapMode::Repeat;
  const float big = 3.0e7f;
  // Dividing by 16 ties one texel of the 16-wide texture to one pixel. Pixel x = 20 has u = 20.5 /
  // 16 = 1.28125, which repeats to texel 4, the same as 20 % 16.
  auto at = [&](float x, float y) { return V(x, y, x / 16, y / 16); };
  Texture target(48, 40);
  Rasterizer r(target);
  r.DrawTriangle(at(-big, -big), at(big, -big), at(0, big), {&tex, BlendMode::Replace});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(target.GetTexel(x, y), tex.GetTexel(x % 16, y % 16)) << x << "," << y;
}

TEST(RasterClipping, NonFiniteOrDegenerateTrianglesDrawNothing) {
  Texture target(8, 8);
  Rasterizer r(target);
  const float nan = std::nanf(""), inf = INFINITY;
  // One corner that isn't finite is enough for the whole triangle to be dropped, even though the
  // other two are valid.
  r.DrawTriangle(V(nan, 0), V(8, 0), V(0, 8), kReplace);
  r.DrawTriangle(V(0, 0), V(inf, 0), V(0, 8), kReplace);
  r.DrawTriangle(V(0, 0), V(4, 4), V(8, 8), kReplace);  // collinear
  r.DrawTriangle(V(2, 2), V(2, 2), V(2, 2), kReplace);
  EXPECT_EQ(CountValue(target, 0), 64);
}

// A texture whose every texel differs: r = 10x + 1, g = 10y + 1.
Texture& Numbered(Texture& t, FilterMode filter, WrapMode wrap) {
  // Values begin at 1, and a byte holds them up to column or row 25, so the texture must stay
  // small for its texels to remain distinct.
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) t.SetTexel(x, y, {uint8_t(10 * x + 1), uint8_t(10 * y + 1), 0, 255});
  t.filterMode = filter;
  t.wrapMode = wrap;
  return t;
}

TEST(RasterSampling, PictureDrawnAtItsOwnSizeIsCopiedExactlyAndUpright) {
  for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear}) {
    Texture tex(5, 4);
    Numbered(tex, filter, WrapMode::Clamp);
    Texture target(5, 4);
    Rasterizer r(target);
    // Each pixel centre falls on a texel centre, so even the bilinear filter gives a neighbour no
    // weight and the copy must be exact. A half-texel offset or a vertical flip would show up at
    // once.
    r.DrawTexture(tex, {0, 0, 5, 4}, Color::White(), BlendMode::Replace);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) ASSERT_EQ(target.GetTexel(x, y), tex.GetTexel(x, y)) << x << "," << y;
  }
}

TEST(RasterSampling, PointAndBilinearMagnificationUnderClampAndRepeat) {
  // A 2 x 1 texture black | white stretched over 8 pixels.
  struct Case {
    FilterMode filter;
    WrapMode wrap;
    int expected[8];
  };
  // With bilinear filtering, pixel x samples at texel position (x + 0.5) / 4 - 0.5. Pixel 3 gives
  // 0.375, hence 0.375 · 255 = 96. Pixel 0 gives -0.375: clamp stays on black, while repeat blends
  // in 0.375 of the white texel from the other end, again 96.
  const Case cases[] = {
      {FilterMode::Point, WrapMode::Clamp, {0, 0, 0, 0, 255, 255, 255, 255}},
      {FilterMode::Point, WrapMode::Repeat, {0, 0, 0, 0, 255, 255, 255, 255}},
      {FilterMode::Bilinear, WrapMode::Clamp, {0, 0, 32, 96, 159, 223, 255, 255}},
      {FilterMode::Bilinear, WrapMode::Repeat, {96, 32, 32, 96, 159, 223, 223, 159}},
  };
  for (const Case& c : cases) {
    Texture tex(2, 1);
    tex.SetTexel(0, 0, {0, 0, 0, 255});
    tex.SetTexel(1, 0, {255, 255, 255, 255});
    tex.filterMode = c.filter;
    tex.wrapMode = c.wrap;
    Texture target(8, 1);
    Rasterizer r(target);
    r.DrawTexture(tex, {0, 0, 8, 1}, Color::White(), BlendMode::Replace);
    for (int x = 0; x < 8; ++x) {
      EXPECT_NEAR(target.GetTexel(x, 0).r, c.expected[x], 1)
          << "filter " << int(c.filter) << " wrap " << int(c.wrap) << " x " << x;
    }
  }
}

TEST(RasterSampling, CoordinatesBeyondOneRepeatOrClamp) {
  for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat}) {
    Texture tex(3, 2);
    Numbered(tex, FilterMode::Point, wrap);
    Texture target(9, 6);
    Rasterizer r(target);
    // uv 0..3 across: three copies with repeat, the last column stretched with clamp.
    r.DrawTriangle(V(0, 0, 0, 0), V(9, 0, 3, 0), V(9, 6, 3, 3), {&tex, BlendMode::Replace});
    r.DrawTriangle(V(0, 0, 0, 0), V(9, 6, 3, 3), V(0, 6, 0, 3), {&tex, BlendMode::Replace});
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        // The scale is one texel per pixel on both axes. Pixel (7, 3) reads texel (1, 1) with
        // repeat and the corner texel (2, 1) with clamp.
        Rgba8 expected = wrap == WrapMode::Repeat ? tex.GetTexel(x % 3, y % 2)
                                                    : tex.GetTexel(std::min(x, 2), std::min(y, 1));
        ASSERT_EQ(target.GetTexel(x, y), expected) << "wrap " << int(wrap) << " at " << x << "," << y;
      }
  }
}

// SIMD is switched through a free function and not through a Rasterizer, so the setting outlives
// the object and has to be managed around the test.
class RasterKernels : public RasterSettingsTest {};

TEST_F(RasterKernels, RasterisedTexelsAgreeWithTextureSample) {
  // Rotated, magnified and minified mappings: each pixel must equal Texture::Sample at the
  // pixel centre's texture coordinate. The maps' samples stay clear of texel borders, where
  // rounding could pick either neighbour.
  struct Map {
    const char* what;
    double ux, uy, u0, vx, vy, v0;  // u = ux·x + uy·y + u0, v = vx·x + vy·y + v0
  };
  const Map maps[] = {
      {"turned", 0.07, -0.03, 0.1037, 0.05, 0.09, -0.2071},
      {"upright, magnified", 0.0131, 0, 0.0371, 0, 0.0213, 0.0517},
      {"upright, minified", 0.317, 0, -0.0219, 0, 0.0, 0.4111},
      {"upright, mirrored", -0.0517, 0, 1.0123, 0, 0.0371, 0.0629},
      {"tiled many times, from negative coordinates", 0.213, 0.021, -1.3737, -0.017, 0.193, -2.1131},
  };
  // The odd sizes 13 and 7 aren't powers of two, and the largest channel values, 228, 222 and 216,
  // fit a byte without wrapping.
  Texture tex(13, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) tex.SetTexel(x, y, {uint8_t(x * 19), uint8_t(y * 37), uint8_t(x * y * 3), 255});
  for (const Map& m : maps)
    for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear})
      for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat})
        for (bool simd : {true, false}) {
          tex.filterMode = filter;
          tex.wrapMode = wrap;
          // Both the SIMD and the plain loops are held to the same reference, for every map,
          // filter and wrap mode.
          raster::SetSimdEnabled(simd);
          // Evaluated in double and narrowed once at the end. For the "turned" map the centre
          // (0.5, 0.5) gives u = 0.035 - 0.015 + 0.1037 = 0.1237.
          auto uv = [&](double x, double y) {
            return Vec2(float(m.ux * x + m.uy * y + m.u0), float(m.vx * x + m.vy * y + m.v0));
          };
          // The corners take their coordinates from the same linear map, so interpolating across
          // either triangle must reproduce uv() at every pixel centre.
          auto vert = [&](float x, float y) {
            Vec2 t = uv(x, y);
            return V(x, y, t.x, t.y);
          };
          Texture target(24, 24);
          Rasterizer r(target);
          r.DrawTriangle(vert(0, 0), vert(24, 0), vert(24, 24), {&tex, BlendMode::Replace});
          r.DrawTriangle(vert(0, 0), vert(24, 24), vert(0, 24), {&tex, BlendMode::Replace});
          for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
              // A difference of 1 per channel is allowed for rounding, since the rasteriser
              // interpolates coordinates while Sample gets them directly.
              Rgba8 got = target.GetTexel(x, y), want = tex.Sample(uv(x + 0.5, y + 0.5));
              ASSERT_NEAR(got.r, want.r, 1) << m.what << " at " << x << "," << y << " filter " << int(filter)
                                            << " wrap " << int(wrap) << " simd " << simd;
              ASSERT_NEAR(got.g, want.g, 1) << m.what << " at " << x << "," << y;
              ASSERT_NEAR(got.b, want.b, 1) << m.what << " at " << x << "," << y;
            }
        }
}

TEST(RasterTint, VertexColoursInterpolateAndTintTextures) {
  Texture target(30, 30);
  Rasterizer r(target);
  r.DrawTriangle(V(0, 0, 0, 0, Color::Red()), V(30, 0, 0, 0, Color::Green()), V(0, 30, 0, 0, Color::Blue()), kReplace);
  // Weights follow from the pixel centres: red at (0, 0) is 1 - 1/30, about 246, and green at (28,
  // 0) is 28.5/30, about 242. Column 29 can't be used, because its centre lies on the hypotenuse
  // and is not covered.
  Rgba8 nearRed = target.GetTexel(0, 0), nearGreen = target.GetTexel(28, 0), nearBlue = target.GetTexel(0, 28);
  EXPECT_GT(nearRed.r, 240);
  EXPECT_GT(nearGreen.g, 220);
  EXPECT_GT(nearBlue.b, 220);
  // At (9.5, 9.5)... the barycentric weights are 1/3 each, up to the half-pixel offset.
  Rgba8 mid = target.GetTexel(9, 9);
  // The centre is (9.5, 9.5), so green and blue each weigh 9.5/30 = 0.3167 and red gets the rest,
  // 0.3667.
  EXPECT_NEAR(mid.r, 0.3667 * 255, 2);
  EXPECT_NEAR(mid.g, 0.3167 * 255, 2);
  EXPECT_NEAR(mid.b, 0.3167 * 255, 2);

  Texture white(2, 2, Rgba8{255, 255, 255, 255});
  Texture tinted(4, 4);
  Rasterizer rt(tinted);
  rt.DrawTexture(white, {0, 0, 4, 4}, Color{0.5f, 0.25f, 1, 1}, BlendMode::Replace);
  // The tint multiplies the white texel and rounds to nearest: 0.5 · 255 = 127.5 gives 128, and
  // 0.25 · 255 = 63.75 gives 64.
  EXPECT_EQ(tinted.GetTexel(2, 2), (Rgba8{128, 64, 255, 255}));
}

TEST(RasterMatrix, OrthographicCameraMapsWorldUnitsToPixels) {
  // A camera at (10, 5) showing 4 x 4 world units on a 64 x 64 target: 16 pixels a unit.
  Mat4 view = Mat4::Translate({-10, -5, 0});
  // The view is applied first, then the projection. The point (10.5, 4) becomes (0.5, -1) relative
  // to the camera, and adding 2 and multiplying by 16 gives pixel (40, 16).
  Mat4 clip = Mat4::Ortho(-2, 2, -2, 2, 0, 10) * view;
  const PixelRect vp{0, 0, 64, 64};
  Vec3 p = ProjectToPixels(clip, vp, {10.5f, 4.0f, 3.0f});
  EXPECT_NEAR(p.x, 40, 1e-4);
  EXPECT_NEAR(p.y, 16, 1e-4);
  // The round trip must also restore z = 3, so the depth in p has to be passed on unchanged.
  Vec3 back = UnprojectFromPixels(clip, vp, p);
  EXPECT_NEAR(back.x, 10.5f, 1e-4);
  EXPECT_NEAR(back.y, 4.0f, 1e-4);
  EXPECT_NEAR(back.z, 3.0f, 1e-4);

  Texture target(64, 64);
  Rasterizer r(target);
  // World square (9, 4)..(11, 6) → pixels 16..48 on both axes.
  std::vector<WorldVertex> quad = {W(9, 4, 1, 0, 0), W(11, 4, 1, 1, 0), W(11, 6, 1, 1, 1),
                                   W(9, 4, 1, 0, 0), W(11, 6, 1, 1, 1), W(9, 6, 1, 0, 1)};
  r.DrawWorldTriangles(clip, vp, quad, kReplace);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The square's edges fall on whole pixel coordinates, between centres, so no tie rule is
      // involved here.
      bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
      ASSERT_EQ(target.GetTexel(x, y) != kNone, inside) << x << "," << y;
    }
}

TEST(RasterMatrix, DepthSlabAndViewportLimitDrawing) {
  Mat4 clip = Mat4::Ortho(-2, 2, -2, 2, 0, 10);
  Texture target(64, 64);
  Rasterizer r(target);
  const PixelRect vp{0, 0, 64, 64};
  // Entirely beyond the far plane, entirely behind the near plane: nothing.
  std::vector<WorldVertex> far = {W(-2, -2, 11), W(2, -2, 11), W(0, 2, 11)};
  std::vector<WorldVertex> behind = {W(-2, -2, -0.5f), W(2, -2, -0.5f), W(0, 2, -0.5f)};
  r.DrawWorldTriangles(clip, vp, far, kReplace);
  r.DrawWorldTriangles(clip, vp, behind, kReplace);
  // Checked before the next draw uses the same target, as any pixel left by the first two would
  // blur the result that follows.
  EXPECT_EQ(CountValue(target, 0), 64 * 64);

  // A quad whose depth runs from 0 at the left to 20 at the right: only the left half (depth
  // up to the far plane at 10) is drawn.
  std::vector<WorldVertex> slope = {W(-2, -2, 0), W(2, -2, 20), W(2, 2, 20),
                                    W(-2, -2, 0), W(2, 2, 20), W(-2, 2, 0)};
  r.DrawWorldTriangles(clip, vp, slope, kReplace);
  // Depth at a pixel centre is 20 · (x + 0.5) / 64: column 31 has 9.84 and is kept, column 32 has
  // 10.16 and is cut. Clipping must therefore split the triangles and not drop them whole.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(target.GetTexel(x, 20) != kNone, x < 32) << x;

  // A viewport in the top-right quarter: the full-view quad fills exactly that quarter.
  Texture second(64, 64);
  Rasterizer r2(second);
  const PixelRect quarter{32, 32, 32, 32};
  // The quad is larger than the view. In this viewport a unit is 8 pixels, so its left side would
  // land at pixel 24; columns 24 to 31 stay empty only if drawing is cut at the viewport.
  std::vector<WorldVertex> full = {W(-3, -3, 1), W(3, -3, 1), W(3, 3, 1), W(-3, -3, 1), W(3, 3, 1), W(-3, 3, 1)};
  r2.DrawWorldTriangles(clip, quarter, full, kReplace);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(second.GetTexel(x, y) != kNone, quarter.Contains(x, y)) << x << "," << y;
}

TEST(RasterReadBack, CopyToEqualsTheTargetAndMarksTheCopyChanged) {
  Texture target(37, 21);
  Rasterizer r(target);
  r.Clear(Color{0.2f, 0.4f, 0.6f, 1});
  r.DrawTriangle(V(3, 2, 0, 0, Color::Red()), V(30, 5, 0, 0, Color::Green()), V(12, 19, 0, 0, Color::Blue()),
                 {nullptr, BlendMode::Alpha});
  // The copy starts at another size, so CopyTo has to resize it as well as fill it.
  Texture copy(5, 5);
  uint64_t before = copy.Version();
  r.CopyTo(copy);
  ASSERT_EQ(copy.width(), 37);
  ASSERT_EQ(copy.height(), 21);
  EXPECT_TRUE(std::equal(copy.Packed().begin(), copy.Packed().end(), target.Packed().begin()));
  // The version must grow, so that code comparing versions can tell that the copy has new
  // contents.
  EXPECT_GT(copy.Version(), before);
}

TEST(RasterReadBack, ClearRespectsTheScissor) {
  Texture target(10, 10, Rgba8{9, 9, 9, 9});
  Rasterizer r(target);
  r.SetScissor({2, 3, 4, 5});
  r.Clear(Rgba8{1, 2, 3, 4});
  // The rectangle is 4 wide and 5 high, 20 pixels. It covers columns 2 to 5, which makes (6, 3)
  // the first pixel outside it.
  EXPECT_EQ(CountValue(target, Rgba8{1, 2, 3, 4}.Pack()), 20);
  EXPECT_EQ(target.GetTexel(2, 3), (Rgba8{1, 2, 3, 4}));
  EXPECT_EQ(target.GetTexel(6, 3), (Rgba8{9, 9, 9, 9}));
}

// MakeOpaque may skip a target known to be opaque: a translucent picture drawn over an
// opaque target by each blend, then MakeOpaque, leaves every pixel opaque, and a direct
// write that lowers alpha is not mistaken for opaque either.
TEST(RasterReadBack, MakeOpaqueLeavesEveryPixelOpaqueAfterEachBlend) {
  Texture picture(4, 4, Rgba8{200, 100, 50, 90});
  // One fully transparent texel beside those with alpha 90, so both kinds of non-opaque source
  // reach the target.
  picture.SetTexel(1, 1, Rgba8{});
  picture.filterMode = FilterMode::Point;
  const struct {
    BlendMode blend;
    bool keepsOpaque;
  } cases[] = {{BlendMode::Alpha, true}, {BlendMode::Additive, true}, {BlendMode::StampKeepAlpha, true},
               {BlendMode::Replace, false}, {BlendMode::Erase, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.blend));
    Texture target(16, 12);
    Rasterizer r(target);
    r.Clear(Rgba8{10, 20, 30, 255});
    EXPECT_TRUE(target.KnownOpaque());
    r.DrawTriangle(V(1, 1, 0, 0), V(15, 1, 1, 0), V(8, 11, 0.5f, 1), {&picture, c.blend});
    // Replace writes the picture's own alpha and Erase lowers the target's, so the opaque mark
    // must be lost for them. If it stayed, MakeOpaque could skip a target that still has
    // translucent pixels.
    EXPECT_EQ(target.KnownOpaque(), c.keepsOpaque);
    r.MakeOpaque();
    EXPECT_TRUE(target.KnownOpaque());
    // Alpha is the top byte of a packed pixel. Reading through a const reference keeps the check
    // from changing the target.
    for (uint32_t p : std::as_const(target).Packed()) ASSERT_EQ(p >> 24, 255u);
  }
  Texture target(8, 8, Rgba8{1, 2, 3, 255});
  target.SetTexel(3, 3, Rgba8{1, 2, 3, 4});
  Rasterizer(target).MakeOpaque();
  EXPECT_EQ(target.GetTexel(3, 3).a, 255);
}

TEST(RasterReadBack, TargetResizedAfterTheRasterizerWasMade) {
  Texture target(8, 8);
  Rasterizer r(target);
  // The Rasterizer has to follow the texture's current size and storage; anything it kept from the
  // 8 x 8 texture would be stale by now.
  target.Resize(16, 12);
  r.Clear(Rgba8{3, 3, 3, 3});
  EXPECT_EQ(CountValue(target, Rgba8{3, 3, 3, 3}.Pack()), 16 * 12);
  // The rectangle reaches past the 16 x 12 target, which is allowed. It begins at column 10, so
  // once the target is 6 wide the two don't overlap at all.
  r.SetScissor({10, 0, 100, 100});
  target.Resize(6, 6);  // the scissor now lies outside: nothing may be written
  r.DrawTriangle(V(-50, -50), V(100, -50), V(0, 100), kReplace);
  r.Clear(Rgba8{1, 1, 1, 1});
  EXPECT_EQ(CountValue(target, 0), 36);
  // The same triangle now fills the target, which shows that the scissor alone held it back
  // before.
  r.ResetScissor();
  r.DrawTriangle(V(-50, -50), V(100, -50), V(0, 100), kReplace);
  EXPECT_EQ(CountValue(target, 0xFFFFFFFFu), 36);
}

TEST(RasterReadBack, SamplingTheTargetItselfIsRefused) {
  Texture target(8, 8, Rgba8{5, 5, 5, 255});
  Rasterizer r(target);
  // The capture must exist before the draw to see its message.
  LogCapture log;
  r.DrawTexture(target, {0, 0, 8, 8});
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(CountValue(target, Rgba8{5, 5, 5, 255}.Pack()), 64);
}

// A busy scene: every blend rule, filter and wrap, tints and a big erase, sized to be split
// over threads.
void DrawBusyScene(Texture& target, const Texture& picture, const Texture& stamp) {
  // The list is built from a fixed seed, so each call with the same textures draws the same scene
  // and the targets can be compared. Everything goes through one Submit, which lets the rasteriser
  // divide the work.
  Rasterizer r(target);
  r.Clear(Rgba8{0, 0, 0, 0});
  DrawList list;
  list.SetState({&picture, BlendMode::Alpha});
  list.AddQuad(V(-5, -7, 0, 0), V(700, 3, 1, 0), V(690, 500, 1, 1), V(2, 480, 0, 1));
  // Upright copies: magnified, minified and at the picture's own size.
  list.AddQuad(V(10, 10, 0, 0), V(400, 10, 1, 0), V(400, 300, 1, 1), V(10, 300, 0, 1));
  list.AddQuad(V(300, 200, 0, 0), V(340, 200, 1, 0), V(340, 230, 1, 1), V(300, 230, 0, 1));
  // This quad is 97 x 61 pixels, the size of the picture the caller passes, so a one-to-one copy
  // is part of the scene.
  list.AddQuad(V(500, 100, 0, 0), V(597, 100, 1, 0), V(597, 161, 1, 1), V(500, 161, 0, 1));
  std::mt19937 rng(5);
  // Positions run past the 640 x 480 target and texture coordinates past 0 to 1, so clipping and
  // wrapping are both exercised.
  std::uniform_real_distribution<float> coord(-50, 700), uvd(-1.5f, 2.5f), col(0, 1);
  const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Replace, BlendMode::StampKeepAlpha,
                             BlendMode::Erase};
  for (int i = 0; i < 300; ++i) {
    // The texture choice repeats every 3 triangles and the blend every 5, so each blend meets both
    // textured and plain triangles within any 15.
    list.SetState({i % 3 ? &stamp : nullptr, modes[i % 5]});
    RasterVertex v[3];
    for (auto& p : v) p = V(coord(rng), coord(rng), uvd(rng), uvd(rng), Color{col(rng), col(rng), col(rng), col(rng)});
    list.AddTriangle(v[0], v[1], v[2]);
  }
  r.Submit(list);
}

// The thread limit and the SIMD switch are static settings shared by all Rasterizers, so a value
// left behind would affect later tests.
class RasterThreads : public RasterSettingsTest {};

TEST_F(RasterThreads, ManyThreadsAndPlainLoopsGiveIdenticalPixels) {
  Texture picture(97, 61), stamp(16, 16);
  std::mt19937 rng(9);
  // Setting the lowest alpha bit keeps every picture texel at alpha 1 or more, while the stamp's
  // alpha may also be 0.
  for (auto& p : picture.Packed()) p = rng() | 0x01000000u;
  for (auto& p : stamp.Packed()) p = rng();
  picture.filterMode = FilterMode::Bilinear;
  stamp.filterMode = FilterMode::Point;
  stamp.wrapMode = WrapMode::Repeat;

  Texture single(640, 480), multi(640, 480), scalar(640, 480);
  // Settings must change before each scene is drawn, since DrawBusyScene makes its own Rasterizer
  // and submits at once. The single-threaded result is the reference for the other two.
  Rasterizer::SetMaxThreads(1);
  DrawBusyScene(single, picture, stamp);
  Rasterizer::SetMaxThreads(6);
  DrawBusyScene(multi, picture, stamp);
  raster::SetSimdEnabled(false);
  Rasterizer::SetMaxThreads(1);
  DrawBusyScene(scalar, picture, stamp);
  raster::SetSimdEnabled(true);
  Rasterizer::SetMaxThreads(0);

  // Equality is exact here, with no tolerance: overlapping blends depend on order, so each pixel
  // must receive its triangles in list order however the work is split.
  EXPECT_TRUE(std::equal(single.Packed().begin(), single.Packed().end(), multi.Packed().begin()));
  EXPECT_TRUE(std::equal(single.Packed().begin(), single.Packed().end(), scalar.Packed().begin()));
  // The scene really drew something of every kind.
  EXPECT_GT(CountValue(single, 0), 1000);
  // Together with the line above, this rules out a blank or completely filled target, for which
  // the comparisons would prove little.
  EXPECT_LT(CountValue(single, 0), 640 * 480 - 1000);
}

}  // namespace
}  // namespace engine
