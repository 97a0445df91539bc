// The showcase's two speed targets at 1280x720, headless:
// - a free-hand cut across the showcase's largest object: the frame that previews the
//   stroke and erases it (controller, preview meshes, buffer redraw, collider trace, the
//   screen) on one core, under 4 ms;
// - a meteor shower, 20 meteors landing within one second on 10 objects, on two cores:
//   the worst frame (worst_frame_ms), under 16 ms.
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "CopyBaseline.h"

#include <algorithm>
#include <chrono>

#include "destruction/Fracta.h"
#include "destruction/FractaController.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/input/Touch.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "scenery/Gravity2D.h"
#include "scenery/Meteor.h"

using namespace engine;

namespace {

struct ShowcaseEngine {
  ShowcaseEngine() {
    Log::SetEchoInfo(false);
    Store::SetCurrent(KeyValueStore::InMemory());
    Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));
    Input::Reset();
    FractaManager::instance = nullptr;
    EngineOptions o;
    o.width = 1280;
    o.height = 720;
    engine = std::make_unique<Engine>(o);
    render = engine->AddModule(std::make_unique<RenderModule>());
    engine->AddModule(std::make_unique<InputModule>());
    engine->AddModule(std::make_unique<PhysicsWorld>());
    SceneObject* cam = CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->Add<Camera>();
    camera->primary = true;
    camera->halfHeight = 6;
  }
  ~ShowcaseEngine() {
    engine.reset();
    Input::Reset();
    FractaManager::instance = nullptr;
    Assets::Clear();
  }
  void Frame() {
    static_cast<ManualClock&>(Time::CurrentClock()).Advance(engine->options().frameTime);
    engine->Frame();
  }
  Vec2 Screen(Vec2 w) const {
    Vec3 s = camera->WorldToScreen({w.x, w.y, 0});
    return {s.x, s.y};
  }
  std::unique_ptr<Engine> engine;
  RenderModule* render = nullptr;
  Camera* camera = nullptr;
};

void BM_FreeHandCutFrame(benchmark::State& state) {
  Rasterizer::SetMaxThreads(1);
  ShowcaseEngine e;
  auto* controller = CreateObject("Controller")->Add<FractaController>();
  controller->destructionType = FractaController::DestructionType::ComplexCut;
  controller->cutSize = 0.2f;
  controller->visuals.minVertexDistance = 0.25f;
  Ref<SceneObject> slabTemplate = Assets::LoadTemplate("templates/showcase/Punchandbrush.json");
  if (!slabTemplate) {
    state.SkipWithError("no showcase template");
    return;
  }
  // The showcase's largest object, the 12 x 6 slab (1000 x 500 texels), on its own.
  SceneObject* source = slabTemplate->transform().Find("Slab") ? &slabTemplate->transform().Find("Slab")->object()
                                                               : nullptr;
  if (!source) {
    state.SkipWithError("no slab in the template");
    return;
  }
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SceneObject* slab = Spawn(*source, {0, 0, 0}, Quat::Identity());
    e.Frame();  // its first redraw
    // A stroke across the whole slab, left to right on a wave, drawn over a few frames.
    InputInjector::Press(kMousePointerId, e.Screen({-6.5f, 0}));
    e.Frame();
    for (int i = 1; i <= 12; ++i) {
      float t = float(i) / 12;
      InputInjector::Move(kMousePointerId, e.Screen({-6.5f + 13 * t, 1.2f * std::sin(t * 6.28f)}));
      e.Frame();
    }
    InputInjector::Release(kMousePointerId);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    e.Frame();  // previews the stroke, sends it, the buffer redraws the slab, the screen is drawn
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    Destroy(slab);
    for (Fracta* f : Fracta::GetList()) Destroy(&f->object());  // pieces, if any
    e.Frame();
    state.ResumeTiming();
  }
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_FreeHandCutFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_MeteorShower(benchmark::State& state) {
  Rasterizer::SetMaxThreads(2);
  double worst = 0;
  double worstMean = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ShowcaseEngine e;
    Physics::SetGravity({0, 0});
    Ref<SceneObject> slabTemplate = Assets::LoadTemplate("templates/showcase/Meteors.json");
    auto* ground = slabTemplate ? slabTemplate->transform().Find("Ground 1") : nullptr;
    auto* meteorSource = slabTemplate ? slabTemplate->transform().Find("Controller/Sky Well/Meteor 1") : nullptr;
    if (!ground || !meteorSource) {
      state.SkipWithError("no meteor template");
      return;
    }
    // Ten objects in two rows, twenty meteors above them, pulled down toward a well.
    for (int i = 0; i < 10; ++i)
      Spawn(ground->object(), {-10.5f + 5.2f * float(i % 5), i < 5 ? -4.2f : -1.2f, 0}, Quat::Identity());
    SceneObject* well = CreateObject("Well");
    well->transform().SetPosition({0, -200, 0});
    for (int i = 0; i < 20; ++i) {
      // Each meteor starts so that it lands at a different moment of one second.
      float x = -11 + 1.15f * float(i);
      SceneObject* m = Spawn(meteorSource->object(), {x, 2.0f + 0.35f * float(i), 0}, Quat::Identity(),
                             &well->transform());
      if (auto* body = m->Get<Body2D>()) body->SetVelocity({0, -6});
    }
    e.Frame();
    e.Frame();
    state.ResumeTiming();
    double sum = 0;
    int frames = 0;
    for (int f = 0; f < 90; ++f) {
      auto start = std::chrono::steady_clock::now();
      e.Frame();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, ms);
      sum += ms;
      ++frames;
    }
    worstMean = std::max(worstMean, sum / frames);
    slabTemplate = nullptr;
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["mean_frame_ms"] = worstMean;
}
BENCHMARK(BM_MeteorShower)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

