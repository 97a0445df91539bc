// The GPU backend against the rasteriser on small pictures: each case draws the same
// triangles into a software target and through a recording played by OpenGL (an offscreen
// context, llvmpipe without a GPU), then compares the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/render/DrawRecording.h"
#include "engine/render/Rasterizer.h"
#include "support/OffscreenGpu.h"

using namespace engine;

namespace {

// A picture with sharp edges and soft alpha: stripes of colour over a ramp of alpha.
std::shared_ptr<Texture> Stripes(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  // Red flips between 20 and 230 every two columns, green climbs with y and blue with x. Alpha is
  // 255 where x is a multiple of 3, and elsewhere 60, 100, 140 or 180 by the row modulo 4. The
  // std::max(1, ...) divisors keep a side of one texel from dividing by zero.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetTexel(x, y, Rgba8{uint8_t((x / 2) % 2 ? 230 : 20), uint8_t(y * 255 / std::max(1, h - 1)),
                                  uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(x % 3 == 0 ? 255 : 60 + 40 * (y % 4))});
  return t;
}

// Text-like: a white shape with soft edges on clear texels.
std::shared_ptr<Texture> Glyphs(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The pattern repeats in cells of 12 x 12 texels, with a disc around (5.5, 5.5): solid up to
      // a distance of 3, clear from 4 on and a ramp between. Texel (2, 5) is about 3.54 away, so a
      // is about 0.46 and its alpha becomes 118.
      const float d = std::hypot(float(x % 12) - 5.5f, float(y % 12) - 5.5f);
      const float a = std::clamp(4.0f - d, 0.0f, 1.0f);
      t->SetTexel(x, y, Rgba8{255, 255, 255, uint8_t(a * 255)});
    }
  return t;
}

using Drawing = std::function<void(Rasterizer&)>;

// Software and GPU pictures of `draw` over a grey background.
void DrawBoth(const Drawing& draw, Texture& software, Texture& gpu) {
  OffscreenGpu& ctx = OffscreenGpu::Get();
  constexpr int kSize = OffscreenGpu::kSize;
  software.Resize(kSize, kSize);
  Rasterizer raster(software);
  raster.Clear(Rgba8{90, 100, 110, 255});
  // `draw` runs twice, here and again into the recording, so a Drawing must make the same calls
  // both times and carry no state from one run to the next.
  draw(raster);

  Texture target(kSize, kSize);
  DrawRecording recording(target, ctx.backend().textures());
  DrawRecording::Start(recording);
  Rasterizer recorded(target);
  // The grey clear is made between Start and Stop as well, so that the recording holds the
  // background and not only the triangles.
  recorded.Clear(Rgba8{90, 100, 110, 255});
  draw(recorded);
  DrawRecording::Stop();
  ctx.backend().Draw(recording, kSize, kSize);
  ctx.backend().ReadFrame(gpu);
}

// The largest difference of a channel, and how many pixels differ by more than `tolerance`.
struct PixelDifference {
  int largest = 0;
  int over = 0;
};
// The loops run over the size of `a` and read `b` at the same places, so `b` must be at least as
// large.
PixelDifference Differences(const Texture& a, const Texture& b, int tolerance) {
  PixelDifference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      // Colours only: the screen's alpha is made opaque before it is shown.
      Rgba8 p = a.GetTexel(x, y), q = b.GetTexel(x, y);
      // The channels are promoted to int before the subtraction, so a negative difference does not
      // wrap. Differences of 3, 0 and -5 give m = 5.
      int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      d.largest = std::max(d.largest, m);
      // The bool adds 0 or 1. With a tolerance of 3, a pixel off by 3 still passes and one off by
      // 4 is counted.
      d.over += m > tolerance;
    }
  return d;
}

RasterVertex V(float x, float y, float u, float v, Color c = Color::White()) { return {{x, y}, {u, v}, c}; }

TEST(GpuBackend, DrawsWhatTheRasteriserDraws) {
  REQUIRE_OFFSCREEN_GPU();
  auto stripes = Stripes(16, 12);
  auto tiles = Stripes(6, 5);
  // Repeat lets uv run past 1: the case using this picture goes to 3.5 and 4.25, on sides of 6 and
  // 5 texels.
  tiles->wrapMode = WrapMode::Repeat;
  auto glyphs = Glyphs(48, 36);
  auto pointStripes = Stripes(16, 12);
  pointStripes->filterMode = FilterMode::Point;

  auto quad = [](Rasterizer& r, const Texture* t, BlendMode blend, Color tint, float x0, float y0, float x1, float y1,
                 float uMax = 1, float vMax = 1) {
    // Two triangles share the diagonal from (x0, y0) to (x1, y1). The uv starts at 0 in the first
    // corner and reaches uMax and vMax in the opposite one, so the rectangle's size against the
    // texture's sets the scale: 16 x 12 texels over 7..23 by 9..21 is exactly one texel a pixel.
    r.DrawTriangles(std::vector<RasterVertex>{V(x0, y0, 0, 0, tint), V(x1, y0, uMax, 0, tint), V(x1, y1, uMax, vMax, tint),
                                              V(x0, y0, 0, 0, tint), V(x1, y1, uMax, vMax, tint), V(x0, y1, 0, vMax, tint)},
                    DrawState{t, blend});
  };
  struct Case {
    const char* name;
    Drawing draw;
  };
  const Case cases[] = {
      {"alpha blend, magnified at a fractional place",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::Alpha, Color::White(), 3.3f, 5.7f, 57.1f, 49.4f); }},
      {"alpha blend, minified and tinted",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::Alpha, {1, 0.5f, 0.25f, 0.8f}, 10.2f, 8.9f, 21.6f, 17.3f); }},
      {"one texel a pixel, on whole pixels",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::Alpha, Color::White(), 7, 9, 23, 21); }},
      {"one texel a pixel, shifted by a third",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::Alpha, Color::White(), 7.33f, 9.33f, 23.33f, 21.33f); }},
      {"nearly one texel a pixel",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::Alpha, Color::White(), 7, 9, 23.4f, 21.3f); }},
      {"text-like picture, one texel a pixel",
       [&](Rasterizer& r) { quad(r, glyphs.get(), BlendMode::Alpha, {1, 1, 0.9f, 1}, 5, 7, 53, 43); }},
      {"text-like picture, scaled",
       [&](Rasterizer& r) { quad(r, glyphs.get(), BlendMode::Alpha, {1, 1, 0.9f, 1}, 5.2f, 7.1f, 55.8f, 44.7f); }},
      {"point sampling",
       [&](Rasterizer& r) { quad(r, pointStripes.get(), BlendMode::Alpha, Color::White(), 1.5f, 2.25f, 60.0f, 61.0f); }},
      {"repeat, not a power of two",
       [&](Rasterizer& r) { quad(r, tiles.get(), BlendMode::Alpha, Color::White(), 0, 0, 64, 64, 3.5f, 4.25f); }},
      {"additive",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::Additive, {0.8f, 0.9f, 1, 0.7f}, 4, 4, 60, 40); }},
      {"replace and erase",
       [&](Rasterizer& r) {
         // Replace lays down the stripes first, then the erasing rectangle starts inside them and
         // runs on over bare background, with edges at half pixels.
         quad(r, stripes.get(), BlendMode::Replace, Color::White(), 0, 0, 40, 40);
         quad(r, nullptr, BlendMode::Erase, Color::White(), 20.5f, 10.5f, 50.5f, 30.5f);
       }},
      {"stamp keeping the alpha",
       [&](Rasterizer& r) { quad(r, stripes.get(), BlendMode::StampKeepAlpha, {0.2f, 1, 0.4f, 0.6f}, 2, 9, 62, 55); }},
      {"untinted flat colour, clipped by the scissor",
       [&](Rasterizer& r) {
         r.SetScissor({8, 12, 30, 20});
         quad(r, nullptr, BlendMode::Alpha, {0.9f, 0.2f, 0.1f, 0.5f}, 0, 0, 64, 64);
         // This clear comes while the scissor is set, so both pictures must also agree on how a
         // clear treats it. The quad after ResetScissor reaches beyond the old rectangle and would
         // show a scissor left in force.
         r.Clear(Rgba8{255, 255, 0, 255});
         r.ResetScissor();
         quad(r, nullptr, BlendMode::Alpha, {0.1f, 0.2f, 0.9f, 0.5f}, 30.25f, 30.75f, 62.0f, 50.0f);
       }},
      {"gouraud colours on a thin sliver",
       [&](Rasterizer& r) {
         // The sliver is 62 pixels wide but has an area of only 68, so nearly all of it is edge.
         // The corners differ in colour and alpha, which puts the interpolation to the test too.
         r.DrawTriangle(V(1, 1, 0, 0, {1, 0, 0, 1}), V(63, 20, 1, 0, {0, 1, 0, 0.5f}), V(2, 3.5f, 0, 1, {0, 0, 1, 1}),
                        DrawState{});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture software, gpu;
    DrawBoth(c.draw, software, gpu);
    // The width is checked before comparing, because Differences reads the GPU picture by the
    // software picture's size.
    ASSERT_EQ(gpu.width(), software.width());
    const PixelDifference d = Differences(software, gpu, 3);
    // Not one pixel may be off by more than 3 in a colour channel. The line printed below also
    // shows the largest difference of cases that pass.
    EXPECT_LE(d.over, 0) << "largest difference " << d.largest;
    std::printf("%-48s largest difference %d, pixels over 3: %d\n", c.name, d.largest, d.over);
  }
}

}  // namespace
