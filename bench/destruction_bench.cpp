// The erase path, single thread: one request on a 2048 x 1024 picture with 50 earlier holes
// replayed (redraw, read-back, new sprite; with and without the collider trace and rebuild),
// the same on terrain-like ground, and 8 requests on 8 different 256 x 256 objects in one
// frame.
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "CopyBaseline.h"

#include <cmath>
#include <memory>
#include <vector>

#include "destruction/Fracta.h"
#include "destruction/FractaBuffer.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {

constexpr float kPixelsPerUnit = 100;

Polygon2DPtr Circle(Vec2 centre, float radius) {
  auto p = Polygon2D::New();
  for (int i = 0; i < 24; ++i) {
    const double a = 2 * 3.14159265358979 * i / 24;
    p->AddPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
  }
  return p;
}

// A picture of `w` x `h` texels: solid, or ground whose surface waves across the upper half.
std::shared_ptr<Texture> Picture(int w, int h, bool terrain) {
  auto t = std::make_shared<Texture>(w, h, Rgba8{150, 110, 60, 255});
  t->filterMode = FilterMode::Point;
  if (terrain)
    for (int x = 0; x < w; ++x) {
      const int surface = int(h * (0.7 + 0.15 * std::sin(x * 0.006)));
      for (int y = surface; y < h; ++y) t->SetTexel(x, y, Rgba8{});
    }
  return t;
}

struct EraseScene {
  std::unique_ptr<Engine> engine;
  std::vector<Fracta*> objects;

  EraseScene(int count, int w, int h, bool collider, bool terrain) {
    Log::SetEchoInfo(false);
    Rasterizer::SetMaxThreads(1);
    Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));
    FractaManager::instance = nullptr;
    EngineOptions o;
    o.headless = true;
    engine = std::make_unique<Engine>(o);
    engine->AddModule(std::make_unique<PhysicsWorld>());
    engine->AddModule(std::make_unique<RenderModule>());
    for (int i = 0; i < count; ++i) {
      SceneObject* obj = CreateObject("Target");
      obj->transform().SetPosition({float(i) * 30, 0, 0});
      auto sprite = Sprite::Create(Ref<Texture>(Picture(w, h, terrain)), Rect{0, 0, float(w), float(h)}, {0.5f, 0.5f},
                                   kPixelsPerUnit, 1, SpriteMeshType::FullRect);
      obj->Add<SpriteRenderer>()->sprite = Ref<Sprite>(sprite);
      if (collider) obj->Add<PolygonCollider>();
      objects.push_back(obj->Add<Fracta>());
    }
    engine->Frame();
  }
  ~EraseScene() {
    engine.reset();
    FractaManager::instance = nullptr;
    Assets::Clear();
  }
  // A hole somewhere on object `f`, the `n`th of a repeatable series: on a solid picture
  // anywhere in its upper half, on terrain across its surface (w, h in units).
  static Polygon2DPtr HoleOn(const Fracta& f, int n, float w, float h, bool terrain = false) {
    const Vec3 p = f.transform().position();
    const float x = std::fmod(n * 0.37f, 1.0f) - 0.5f;
    float y = std::fmod(n * 0.61f, 0.5f) * h * 0.5f;
    if (terrain) {
      const float texelX = (x + 0.5f) * w * kPixelsPerUnit;
      y = float((0.7 + 0.15 * std::sin(texelX * 0.006)) - 0.5) * h;
    }
    return Circle({p.x + x * w, p.y + y}, 0.03f * w);
  }
};

// One request on one object, from the request to the new sprite shown (and its collider).
void EraseOne(benchmark::State& state, bool collider, bool terrain) {
  const int w = 2048, h = 1024;
  EraseScene scene(1, w, h, collider, terrain);
  Fracta& f = *scene.objects[0];
  const float wu = w / kPixelsPerUnit, hu = h / kPixelsPerUnit;
  for (int i = 0; i < 50; ++i) f.DestroyByPolygon(EraseScene::HoleOn(f, i, wu, hu, terrain));
  scene.engine->Frame();
  if (f.eraseMeshes.size() != 50) {
    state.SkipWithError("the earlier holes were not all cut");
    return;
  }
  int n = 50;
  FractaBuffer* buffer = nullptr;
  for (auto _ : state) {
    f.DestroyByPolygon(EraseScene::HoleOn(f, n++, wu, hu, terrain));
    if (!buffer) buffer = FractaBuffer::GetList().front();
    buffer->renderCamera->Render();
    state.PauseTiming();
    // Keep the history at 50 holes.
    while (f.eraseMeshes.size() > 50) f.eraseMeshes.pop_back();
    state.ResumeTiming();
  }
}

void BM_Erase2048x1024_Redraw(benchmark::State& state) { EraseOne(state, false, false); }
void BM_Erase2048x1024_RedrawAndCollider(benchmark::State& state) { EraseOne(state, true, false); }
void BM_EraseTerrain2048x1024_RedrawAndCollider(benchmark::State& state) { EraseOne(state, true, true); }

// Eight objects, one request each, all redrawn in one frame.
void BM_Erase8x256x256_OneFrame(benchmark::State& state) {
  const int side = 256;
  EraseScene scene(8, side, side, true, false);
  const float u = side / kPixelsPerUnit;
  int n = 0;
  for (auto _ : state) {
    for (Fracta* f : scene.objects) f->DestroyByPolygon(EraseScene::HoleOn(*f, n++, u, u));
    scene.engine->Frame();
    state.PauseTiming();
    for (Fracta* f : scene.objects)
      while (f->eraseMeshes.size() > 50) f->eraseMeshes.pop_back();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Erase2048x1024_Redraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Erase2048x1024_RedrawAndCollider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseTerrain2048x1024_RedrawAndCollider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Erase8x256x256_OneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

