// Physics outline work done on every crater: tracing the terrain picture, rebuilding its
// static chain collider, and cutting a loose piece into convex polygons.
// Run with --benchmark_format=json for machine-readable output.
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/OutlineTracer.h"
#include "engine/physics/PolygonShapes.h"

namespace {

using engine::Path;
using engine::Vec2;

float GroundHeight(float x, int height) {
  return height * 0.5f + 120 * std::sin(x / 170.0f) + 45 * std::sin(x / 53.0f + 1) + 12 * std::sin(x / 11.0f);
}

// RGBA8 picture, rows bottom-up: wavy ground with craters bitten out of the surface, caves
// below it and a few loose rocks above.
std::vector<uint8_t> CrateredTerrainRgba(int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
  auto alpha = [&](int x, int y) -> uint8_t& { return rgba[(size_t(y) * width + x) * 4 + 3]; };
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height && y < GroundHeight(float(x), height); ++y) alpha(x, y) = 255;
  uint32_t seed = 12345;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
  };
  auto disc = [&](float cx, float cy, float r, uint8_t value) {
    for (int y = std::max(0, int(cy - r)); y < std::min(height, int(cy + r) + 1); ++y)
      for (int x = std::max(0, int(cx - r)); x < std::min(width, int(cx + r) + 1); ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) < r * r) alpha(x, y) = value;
  };
  for (int i = 0; i < 14; ++i) {
    const float x = next(0, float(width));
    disc(x, GroundHeight(x, height) + next(-20, 20), next(30, 110), 0);
  }
  for (int i = 0; i < 5; ++i) disc(next(100, width - 100.0f), next(60, height * 0.25f), next(15, 45), 0);
  for (int i = 0; i < 3; ++i) disc(next(100, width - 100.0f), next(height * 0.8f, height - 40.0f), next(6, 14), 255);
  return rgba;
}

void BM_TraceCrateredTerrain2048x1024(benchmark::State& state) {
  const int width = 2048, height = 1024;
  const std::vector<uint8_t> rgba = CrateredTerrainRgba(width, height);
  engine::OutlineTracer tracer;
  engine::OutlineTraceSettings settings;
  settings.pivot = {width * 0.5f, height * 0.5f};
  settings.pixelsPerUnit = 100;
  size_t paths = 0, points = 0;
  for (auto _ : state) {
    std::vector<Path> outline = tracer.Trace({rgba.data() + 3, width, height, 4}, settings);
    paths = outline.size();
    points = 0;
    for (const Path& p : outline) points += p.size();
    benchmark::DoNotOptimize(outline.data());
  }
  state.counters["paths"] = double(paths);
  state.counters["points"] = double(points);
}
BENCHMARK(BM_TraceCrateredTerrain2048x1024)->Unit(benchmark::kMillisecond);

// A 600-corner terrain collider: a 560-corner surface over a flat bottom, and two caves.
std::vector<Path> TerrainOutline600() {
  Path ground;
  for (int i = 0; i < 560; ++i) {
    const float x = 20.48f * i / 559;
    ground.push_back({x - 10.24f, GroundHeight(x * 100, 1024) / 100 - 5.12f});
  }
  std::reverse(ground.begin(), ground.end());  // right to left along the top...
  ground.insert(ground.begin(), {{-10.24f, -5.12f}, {10.24f, -5.12f}});  // ...after the bottom
  std::vector<Path> paths = {ground};
  for (const Vec2 centre : {Vec2{-4, -3}, Vec2{5, -3.5f}}) {
    Path cave;
    for (int i = 0; i < 19; ++i) {
      const float a = -2 * engine::kPi * i / 19;
      cave.push_back(centre + Vec2(std::cos(a), std::sin(a)) * 0.8f);
    }
    paths.push_back(cave);
  }
  return paths;
}

void BM_RebuildTerrainChainCollider600(benchmark::State& state) {
  const std::vector<Path> outline = TerrainOutline600();
  b2World world({0, -10});
  b2BodyDef def;
  b2Body* terrain = world.CreateBody(&def);
  b2FixtureDef fixture;
  fixture.friction = 0.6f;
  const bool withPairUpdate = state.range(0) != 0;
  int created = 0;
  for (auto _ : state) {
    if (!withPairUpdate) {
      // The game steps the world between rebuilds; a step of zero length only updates the
      // broad phase's pairs (and empties its move buffer, whose removals are linear).
      state.PauseTiming();
      world.Step(0, 8, 3);
      state.ResumeTiming();
    }
    while (b2Fixture* f = terrain->GetFixtureList()) terrain->DestroyFixture(f);
    created = engine::AddChainLoops(terrain, fixture, outline);
    if (withPairUpdate) world.Step(0, 8, 3);
  }
  int edges = 0;
  for (b2Fixture* f = terrain->GetFixtureList(); f; f = f->GetNext()) edges += f->GetShape()->GetChildCount();
  state.counters["loops"] = created;
  state.counters["edges"] = edges;
}
// Argument 0: the rebuild alone; 1: with the broad-phase pair update of the next step.
BENCHMARK(BM_RebuildTerrainChainCollider600)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildChainLoops600(benchmark::State& state) {
  const std::vector<Path> outline = TerrainOutline600();
  for (auto _ : state) benchmark::DoNotOptimize(engine::BuildChainLoops(outline).data());
}
BENCHMARK(BM_BuildChainLoops600)->Unit(benchmark::kMicrosecond);

// A loose 300x200-texel rock with two bubbles, traced and cut into convex pieces.
void BM_ConvexPiecesOfTracedRock(benchmark::State& state) {
  const int width = 300, height = 200;
  std::vector<uint8_t> alpha(size_t(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float dx = (x - 150) / 140.0f, dy = (y - 100) / 90.0f;
      const float r = 1 + 0.15f * std::sin(7 * std::atan2(dy, dx));
      const bool bubble = std::hypot(x - 100.0f, y - 110.0f) < 20 || std::hypot(x - 200.0f, y - 80.0f) < 15;
      alpha[size_t(y) * width + x] = dx * dx + dy * dy < r * r * 0.8f && !bubble ? 255 : 0;
    }
  engine::OutlineTraceSettings settings;
  settings.pivot = {150, 100};
  const std::vector<Path> outline = engine::OutlineTracer().Trace({alpha.data(), width, height}, settings);
  b2World world({0, -10});
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* rock = world.CreateBody(&def);
  b2FixtureDef fixture;
  fixture.density = 1;
  int created = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Step(0, 8, 3);
    state.ResumeTiming();
    while (b2Fixture* f = rock->GetFixtureList()) rock->DestroyFixture(f);
    created = engine::AddConvexPieces(rock, fixture, outline);
  }
  size_t points = 0;
  for (const Path& p : outline) points += p.size();
  state.counters["points"] = double(points);
  state.counters["pieces"] = created;
}
BENCHMARK(BM_ConvexPiecesOfTracedRock)->Unit(benchmark::kMicrosecond);

}  // namespace

