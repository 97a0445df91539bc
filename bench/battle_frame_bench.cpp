// A whole battle frame at 1280x720, headless: scripts, physics, cameras, HUD, audio mix.
#include <benchmark/benchmark.h>

#include "engine/ads/AdModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace {
void BM_BattleFrame(benchmark::State& state) {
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
    for (auto _ : state) engine.Frame();
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  Assets::Clear();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
