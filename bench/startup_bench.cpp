// From nothing loaded to the main menu's first frame drawn at 1280 x 720 on one thread: the
// scene, its pictures (the SVG art rasterised, or found in the picture cache) and the frame.
//   startup_bench --benchmark_format=json
// BM_StartToFirstFrame/0: no picture cache, every picture rasterised (a first start);
// BM_StartToFirstFrame/1: the cache filled by an earlier start (every later one).
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "CopyBaseline.h"

#include <filesystem>

#include "engine/ads/AdModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/project/ProjectSettings.h"
#include "engine/render/PictureCache.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace {

void StartOnce(benchmark::State& state) {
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
  if (!engine.LoadScene("0")) {
    state.SkipWithError("no first scene");
    return;
  }
  engine.Frame();
}

void BM_StartToFirstFrame(benchmark::State& state) {
  Log::SetEchoInfo(false);
  InstallProject();
  Store::SetCurrent(KeyValueStore::InMemory());
  Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));
  Rasterizer::SetMaxThreads(1);
  const bool cached = state.range(0) != 0;
  const auto folder = std::filesystem::temp_directory_path() / "cratered_startup_bench";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (cached) {
    PictureCache::SetFolder(folder);
    StartOnce(state);  // fills the cache
    Assets::Clear();
  }
  for (auto _ : state) {
    StartOnce(state);
    state.PauseTiming();
    Assets::Clear();  // the next start loads everything again
    state.ResumeTiming();
  }
  PictureCache::SetFolder({});
  std::filesystem::remove_all(folder, ec);
  Rasterizer::SetMaxThreads(0);
}
BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

