// A whole battle frame at 1280x720, headless: scripts, physics, cameras, HUD, audio mix;
// quiet, and with an explosion cratering the ground in every frame.
#include <benchmark/benchmark.h>

#include "battle/GameManager.h"
#include "engine/ads/AdModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace {
// `explode`: every measured frame is the frame of an explosion on the ground between the
// tanks: the hole request, the ground's redraw, read-back, outline trace and collider rebuild,
// and the explosion's first sparks (the explosions' turn changes are cancelled so the match
// stays in one turn).
constexpr int kQuietFramesBetween = 150;
void RunBattleFrames(benchmark::State& state, bool explode) {
  Log::SetEchoInfo(false);
  Rasterizer::SetMaxThreads(1);  // the target is for one core
  Store::SetCurrent(KeyValueStore::InMemory());
  Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));
  {
    EngineOptions o;
    o.headless = true;
    o.width = 1280;
    o.height = 720;
    Engine engine(o);
    engine.AddModule(std::make_unique<RenderModule>());
    engine.AddModule(std::make_unique<InputModule>());
    engine.AddModule(std::make_unique<PhysicsWorld>());
    engine.AddModule(std::make_unique<UiModule>());
    engine.AddModule(std::make_unique<AudioModule>(true));
    engine.AddModule(std::make_unique<AdModule>());
    if (!engine.LoadScene("Desert")) {
      state.SkipWithError("no Desert scene");
      return;
    }
    // Past the start delay: both tanks are on the field and the player's turn runs.
    for (int i = 0; i < 360; ++i) engine.Frame();
    Ref<SceneObject> blast = Assets::LoadTemplate("templates/weapons/rocket/explosion.json");
    if (explode && !blast) {
      state.SkipWithError("no explosion template");
      return;
    }
    int n = 0;
    for (auto _ : state) {
      if (explode) {
        // The last explosion's smoke and sparks die away, unmeasured.
        state.PauseTiming();
        for (int i = 0; i < kQuietFramesBetween; ++i) engine.Frame();
        if (GameManager::instance) GameManager::instance->CancelCall("InternalNextState");
        state.ResumeTiming();
        // Along the ground between the tanks, a new place each time.
        const float x = -6.0f + float(n++ % 24) * 0.5f;
        const RayHit hit = Physics::Raycast({x, 20}, {0, -1}, 60, Layers::Mask({"Ground"}));
        Spawn(*blast, Vec3(hit ? hit.point : Vec2{x, 0}, 0), Quat::Identity());
      }
      engine.Frame();
      if (explode && GameManager::instance) GameManager::instance->CancelCall("InternalNextState");
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  Assets::Clear();
}

void BM_BattleFrame(benchmark::State& state) { RunBattleFrames(state, false); }
void BM_BattleFrameDuringExplosion(benchmark::State& state) { RunBattleFrames(state, true); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A match sees a few dozen explosions: the ground's history stays that short.
BENCHMARK(BM_BattleFrameDuringExplosion)->Unit(benchmark::kMillisecond)->Iterations(24);
}  // namespace

BENCHMARK_MAIN();
