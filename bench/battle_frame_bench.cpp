// A whole battle frame, headless: scripts, physics, cameras, HUD, audio mix.
//   battle_frame_bench --benchmark_format=json
// BM_BattleFrame/<width>/<height>/<threads>: the frame drawn at that size with that many
//   rasteriser threads (run the two-thread case under `taskset -c 0,1`).
// BM_BattleFrameCaptured: every frame drawn and written as a numbered PNG, as a headless
//   run with --screenshot-every 1 does (the files are encoded on a thread of their own: run it
//   under `taskset -c 0,1` for the two-core figure).
// BM_MenuFrame: the main menu (build index 0) at 1280 x 720 on one thread;
//   BM_MenuFrameDrawnWhole: the same without the kept interface layers and camera start.
// BM_QuietHudFrame and BM_HudLayoutPass: a frame that is not drawn, and the UI layout pass
//   alone in the same scene; their ratio is the share of layout in a quiet HUD frame.
// BM_BattleFrameDuringExplosion: every measured frame is the frame of an explosion cratering
//   the ground between the tanks; BM_BattleFrameBesideExplosions: the same frames with no
//   explosion (the quiet frame to compare it with: the battle frame alone varies with what the
//   match does meanwhile).
// Counter "ms_per_frame" is milliseconds a frame of wall time.
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "CopyBaseline.h"

#include <filesystem>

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
#include "engine/project/ProjectSettings.h"
#include "engine/render/CameraStartCache.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayerCache.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace {

// Runs `body(engine, render)` on scene `scene` (a name or a build index) after 360 frames:
// on the Desert battle both tanks are then on the field and the player's turn runs.
template <class Body>
void OnScene(benchmark::State& state, const char* scene, int width, int height, const Body& body) {
  Log::SetEchoInfo(false);
  InstallProject();  // the game's layers, tags and build list, as the program has them
  Store::SetCurrent(KeyValueStore::InMemory());
  Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));
  {
    EngineOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    Engine engine(o);
    auto* render = engine.AddModule(std::make_unique<RenderModule>());
    engine.AddModule(std::make_unique<InputModule>());
    engine.AddModule(std::make_unique<PhysicsWorld>());
    engine.AddModule(std::make_unique<UiModule>());
    engine.AddModule(std::make_unique<AudioModule>(true));
    engine.AddModule(std::make_unique<AdModule>());
    if (!engine.LoadScene(scene)) {
      state.SkipWithError("scene not found");
      return;
    }
    for (int i = 0; i < 360; ++i) engine.Frame();
    body(engine, *render);
  }
  Assets::Clear();
  Rasterizer::SetMaxThreads(0);
}

template <class Body>
void OnBattle(benchmark::State& state, int width, int height, const Body& body) {
  OnScene(state, "Desert", width, height, body);
}

void PerFrame(benchmark::State& state) {
  state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BattleFrame(benchmark::State& state) {
  Rasterizer::SetMaxThreads(int(state.range(2)));
  OnBattle(state, int(state.range(0)), int(state.range(1)), [&](Engine& engine, RenderModule&) {
    for (auto _ : state) engine.Frame();
  });
  PerFrame(state);
}
BENCHMARK(BM_BattleFrame)
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The main menu (the first scene of the build list), one core: it should cost no more than a
// battle frame of the same size.
void BM_MenuFrame(benchmark::State& state) {
  Rasterizer::SetMaxThreads(1);
  OnScene(state, "0", 1280, 720, [&](Engine& engine, RenderModule&) {
    for (auto _ : state) engine.Frame();
  });
  PerFrame(state);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same menu frame drawn whole: the interface layers and the camera's kept start off, so
// every element and renderer is drawn again (what a frame costs where everything changes).
void BM_MenuFrameDrawnWhole(benchmark::State& state) {
  Rasterizer::SetMaxThreads(1);
  UiLayerCache::SetEnabled(false);
  CameraStartCache::SetEnabled(false);
  OnScene(state, "0", 1280, 720, [&](Engine& engine, RenderModule&) {
    for (auto _ : state) engine.Frame();
  });
  UiLayerCache::SetEnabled(true);
  CameraStartCache::SetEnabled(true);
  PerFrame(state);
}
BENCHMARK(BM_MenuFrameDrawnWhole)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The hole request, the ground's redraw, read-back, outline trace and collider rebuild, and
// the explosion's first sparks; the explosions' turn changes are cancelled so the match stays
// in one turn, and the last explosion's smoke and sparks die away unmeasured in between.
constexpr int kQuietFramesBetween = 150;
// `explode` false: the same frames without the explosion, the like-for-like quiet frame.
void ExplosionFrames(benchmark::State& state, bool explode) {
  OnBattle(state, 1280, 720, [&](Engine& engine, RenderModule&) {
    Ref<SceneObject> blast = Assets::LoadTemplate("templates/weapons/rocket/explosion.json");
    if (!blast) {
      state.SkipWithError("no explosion template");
      return;
    }
    int n = 0;
    for (auto _ : state) {
      state.PauseTiming();
      for (int i = 0; i < kQuietFramesBetween; ++i) engine.Frame();
      if (GameManager::instance) GameManager::instance->CancelCall("InternalNextState");
      state.ResumeTiming();
      // Along the ground between the tanks, a new place each time.
      const float x = -6.0f + float(n++ % 24) * 0.5f;
      const RayHit hit = Physics::CastRay({x, 20}, {0, -1}, 60, Layers::Mask({"Ground"}));
      if (explode) Spawn(*blast, Vec3(hit ? hit.point : Vec2{x, 0}, 0), Quat::Identity());
      engine.Frame();
      if (GameManager::instance) GameManager::instance->CancelCall("InternalNextState");
    }
  });
  PerFrame(state);
}
void BM_BattleFrameDuringExplosion(benchmark::State& state) { ExplosionFrames(state, true); }
void BM_BattleFrameBesideExplosions(benchmark::State& state) { ExplosionFrames(state, false); }
BENCHMARK(BM_BattleFrameDuringExplosion)->Unit(benchmark::kMillisecond)->Iterations(24);
BENCHMARK(BM_BattleFrameBesideExplosions)->Unit(benchmark::kMillisecond)->Iterations(24);

void BM_BattleFrameCaptured(benchmark::State& state) {
  Rasterizer::SetMaxThreads(1);
  const auto dir = std::filesystem::temp_directory_path() / "cratered_capture_bench";
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  OnBattle(state, 1280, 720, [&](Engine& engine, RenderModule& render) {
    render.SetScreenshotEvery(1, (dir / "f.png").string());
    for (auto _ : state) engine.Frame();
  });
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  PerFrame(state);
}
BENCHMARK(BM_BattleFrameCaptured)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_QuietHudFrame(benchmark::State& state) {
  Rasterizer::SetMaxThreads(1);
  OnBattle(state, 1280, 720, [&](Engine& engine, RenderModule& render) {
    render.SetScreenDrawing(false);
    for (auto _ : state) engine.Frame();
  });
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuietHudFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_HudLayoutPass(benchmark::State& state) {
  OnBattle(state, 1280, 720, [&](Engine& engine, RenderModule&) {
    for (auto _ : state) Canvas::UpdateAllLayouts(engine.scene());
  });
  state.counters["us_per_pass"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudLayoutPass)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

