// Polygon collider work done on every crater, through the engine components: rebuilding a
// 600-point static terrain outline (SetPath), and destroying and adding a polygon collider
// as the destruction package does. Run with --benchmark_format=json for machine-readable
// output.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"

namespace {

using namespace engine;

// A terrain strip 60 units wide: a wavy top of `points - 2` corners over a flat bottom.
// `phase` shifts the waves, so consecutive rebuilds really differ.
std::vector<Vec2> TerrainOutline(int points, float phase) {
  std::vector<Vec2> outline = {{-30, -10}, {30, -10}};
  const int top = points - 2;
  for (int i = 0; i < top; ++i) {
    const float x = 30 - 60.0f * i / (top - 1);
    outline.push_back({x, 2 * std::sin(x / 5 + phase) + 0.5f * std::sin(x * 1.7f + phase)});
  }
  return outline;
}

struct World {
  World() {
    Log::SetEchoInfo(false);
    EngineOptions options;
    options.frameTime = 0.02f;
    engine = std::make_unique<Engine>(options);
    engine->AddModule(std::make_unique<PhysicsWorld>());
  }
  // Balls resting on the terrain: their contacts end and begin again at each rebuild.
  void AddBalls(int count) {
    for (int i = 0; i < count; ++i) {
      SceneObject* o = CreateObject("Ball");
      o->transform().SetPosition({-25.0f + 50.0f * i / std::max(1, count - 1), 4, 0});
      o->Add<Body2D>();
      o->Add<CircleCollider>()->radius = 0.3f;
    }
    for (int i = 0; i < 100; ++i) engine->Frame();
  }
  std::unique_ptr<Engine> engine;
};

void BM_StaticTerrainSetPath600(benchmark::State& state) {
  World world;
  PolygonCollider* terrain = CreateObject("Terrain")->Add<PolygonCollider>();
  const std::vector<Vec2> outlines[2] = {TerrainOutline(600, 0), TerrainOutline(600, 0.3f)};
  terrain->SetPath(0, outlines[0]);
  world.AddBalls(static_cast<int>(state.range(0)));
  int flip = 0;
  for (auto _ : state) {
    terrain->SetPath(0, outlines[flip ^= 1]);
    benchmark::DoNotOptimize(terrain->fixtures().data());
  }
  state.counters["points"] = 600;
  state.counters["resting_balls"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StaticTerrainSetPath600)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_DestroyAndAddTerrainCollider600(benchmark::State& state) {
  World world;
  SceneObject* terrain = CreateObject("Terrain");
  const std::vector<Vec2> outline = TerrainOutline(600, 0);
  terrain->Add<PolygonCollider>()->SetPath(0, outline);
  for (auto _ : state) {
    Destroy(terrain->Get<PolygonCollider>());
    world.engine->scene().ProcessDestroyQueue();
    terrain->Add<PolygonCollider>()->SetPaths({outline});
  }
}
BENCHMARK(BM_DestroyAndAddTerrainCollider600)->Unit(benchmark::kMicrosecond);

void BM_DynamicPieceSetPath200(benchmark::State& state) {
  World world;
  SceneObject* piece = CreateObject("Piece");
  piece->Add<Body2D>()->SetGravityFactor(0);
  PolygonCollider* collider = piece->Add<PolygonCollider>();
  // A lumpy rock of 200 corners: convex pieces for a body with mass.
  std::vector<Vec2> rock;
  for (int i = 0; i < 200; ++i) {
    const float a = 2 * kPi * i / 200;
    const float r = 3 + 0.6f * std::sin(5 * a) + 0.2f * std::sin(17 * a);
    rock.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (auto _ : state) {
    collider->SetPath(0, rock);
    benchmark::DoNotOptimize(collider->fixtures().data());
  }
  state.counters["pieces"] = static_cast<double>(collider->fixtures().size());
}
BENCHMARK(BM_DynamicPieceSetPath200)->Unit(benchmark::kMicrosecond);

}  // namespace

