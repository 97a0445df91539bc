// Fill rate and render-texture redraw cost of the software rasteriser.
//   render_bench --benchmark_format=json
// Counters: "pixels_per_second" is covered pixels per second of wall time.
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "CopyBaseline.h"

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTexture.h"

namespace {

using namespace engine;

// A sprite-like picture: partially transparent everywhere, so every pixel is really blended.
Texture& TranslucentPicture(Texture& t) {
  std::mt19937 rng(1);
  for (auto& p : t.Packed()) p = (rng() & 0x00FFFFFFu) | (uint32_t(1 + rng() % 254) << 24);
  return t;
}

// Terrain-like picture: opaque below a wavy skyline, transparent above, soft edge between.
Texture& TerrainPicture(Texture& t) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      float sky = t.height() * (0.6f + 0.15f * std::sin(x * 0.01f));
      float a = std::clamp(sky - float(y), 0.0f, 1.0f);
      t.SetTexel(x, y, {uint8_t(90 + x % 60), uint8_t(60 + y % 40), 30, uint8_t(a * 255)});
    }
  return t;
}

void FullScreenQuad(DrawList& list, const Texture& tex, float w, float h) {
  list.SetState({&tex, BlendMode::Alpha});
  list.AddQuad({{0, 0}, {0, 0}}, {{w, 0}, {1, 0}}, {{w, h}, {1, 1}}, {{0, h}, {0, 1}});
}

// Alpha-blended, textured full-screen quads on an opaque 1280 x 720 target.
void BM_AlphaTexturedFill720p(benchmark::State& state) {
  const auto filter = state.range(0) ? FilterMode::Bilinear : FilterMode::Point;
  Rasterizer::SetMaxThreads(int(state.range(1)));
  Texture picture(256, 256);
  TranslucentPicture(picture).filterMode = filter;
  Texture target(1280, 720, Rgba8{20, 40, 60, 255});
  Rasterizer r(target);
  DrawList list;
  FullScreenQuad(list, picture, 1280, 720);
  for (auto _ : state) {
    r.Submit(list);
    benchmark::ClobberMemory();
  }
  state.counters["pixels_per_second"] =
      benchmark::Counter(double(state.iterations()) * 1280 * 720, benchmark::Counter::kIsRate);
  state.SetLabel(std::string(filter == FilterMode::Point ? "point" : "bilinear") +
                 (state.range(1) == 1 ? ", 1 thread" : ", all threads"));
  Rasterizer::SetMaxThreads(0);
}
BENCHMARK(BM_AlphaTexturedFill720p)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// One erase buffer redraw: clear a 2048 x 1024 render texture, draw the picture over it, cut
// 100 circular holes (32 triangles each, radius 40 px), read the result back.
void BM_EraseBufferRedraw2048x1024(benchmark::State& state) {
  Rasterizer::SetMaxThreads(int(state.range(0)));
  const int w = 2048, h = 1024;
  Texture picture(w, h);
  TerrainPicture(picture).filterMode = FilterMode::Bilinear;
  RenderTexture target(w, h);
  Texture readBack(w, h);
  std::vector<std::vector<RasterVertex>> holes;
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> px(0, float(w)), py(0, float(h) * 0.7f);
  for (int i = 0; i < 100; ++i) {
    Vec2 c{px(rng), py(rng)};
    std::vector<RasterVertex> fan;
    for (int k = 0; k < 32; ++k) {
      float a0 = 2 * kPi * k / 32, a1 = 2 * kPi * (k + 1) / 32;
      fan.push_back({c, {}});
      fan.push_back({c + Vec2{std::cos(a0), std::sin(a0)} * 40.0f, {}});
      fan.push_back({c + Vec2{std::cos(a1), std::sin(a1)} * 40.0f, {}});
    }
    holes.push_back(std::move(fan));
  }
  Rasterizer r(target);
  for (auto _ : state) {
    r.Clear(Rgba8{0, 0, 0, 0});
    r.DrawTexture(picture, {0, 0, float(w), float(h)});
    for (const auto& fan : holes) r.DrawTriangles(fan, {nullptr, BlendMode::Erase});
    r.CopyTo(readBack);
    benchmark::ClobberMemory();
  }
  state.counters["pixels_per_second"] =
      benchmark::Counter(double(state.iterations()) * w * h, benchmark::Counter::kIsRate);
  state.SetLabel(state.range(0) == 1 ? "1 thread" : "all threads");
  Rasterizer::SetMaxThreads(0);
}
BENCHMARK(BM_EraseBufferRedraw2048x1024)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Many small tinted triangles (particles, glyph quads): set-up cost per triangle.
void BM_SmallTriangles(benchmark::State& state) {
  Rasterizer::SetMaxThreads(1);
  Texture target(1280, 720, Rgba8{0, 0, 0, 255});
  Texture sprite(32, 32, Rgba8{255, 255, 255, 200});
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> px(0, 1270), py(0, 710);
  DrawList list;
  list.SetState({&sprite, BlendMode::Alpha});
  for (int i = 0; i < 10000; ++i) {
    Vec2 p{px(rng), py(rng)};
    Color c{0.5f, 1, 0.25f, 1};
    list.AddQuad({p, {0, 0}, c}, {p + Vec2{8, 0}, {1, 0}, c}, {p + Vec2{8, 8}, {1, 1}, c}, {p + Vec2{0, 8}, {0, 1}, c});
  }
  Rasterizer r(target);
  for (auto _ : state) {
    r.Submit(list);
    benchmark::ClobberMemory();
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(double(state.iterations()) * 20000, benchmark::Counter::kIsRate);
  Rasterizer::SetMaxThreads(0);
}
BENCHMARK(BM_SmallTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace

