// Rendering components: the erase-buffer redraw (a 2048 x 1024 render texture drawn from its
// picture, then 100 erase meshes, then read back) and a whole showcase frame.
#include <benchmark/benchmark.h>

#include "app/GameTypes.h"

#include <cmath>

#include "engine/project/ProjectSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Material.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

namespace {

// Redraws its camera's target like an erase buffer: picture, holes, read-back.
class RedrawHook : public Behaviour {
 public:
  // Both materials and output must be set before the camera first renders: the callback uses them
  // without a null check.
  std::shared_ptr<Material> picture, erase;
  std::vector<std::vector<Vec2>> holes;  // triangle corners, world units relative to the camera
  std::shared_ptr<Texture> output;
  void OnCameraRendered(Camera& camera) override {
    // The quad is placed around the camera so that it fills the view. With halfHeight 5.12 and a
    // 2048 x 1024 target the aspect is 2 and w is 10.24, which gives one picture texel per target
    // texel.
    Vec3 c = camera.transform().position();
    float h = camera.halfHeight, w = h * camera.aspect();
    picture->Use(0);
    ImmediateDraw::Begin(ImmediateDraw::Quads);
    ImmediateDraw::TexCoord(0, 0);
    ImmediateDraw::Vertex(c.x - w, c.y - h, c.z + 0.1f);
    ImmediateDraw::TexCoord(1, 0);
    ImmediateDraw::Vertex(c.x + w, c.y - h, c.z + 0.1f);
    ImmediateDraw::TexCoord(1, 1);
    ImmediateDraw::Vertex(c.x + w, c.y + h, c.z + 0.1f);
    ImmediateDraw::TexCoord(0, 1);
    ImmediateDraw::Vertex(c.x - w, c.y + h, c.z + 0.1f);
    ImmediateDraw::End();
    for (const auto& tris : holes) {
      // Each hole has its own Use, Begin and End, so the time includes the cost of 100 separate
      // draws.
      erase->Use(0);
      ImmediateDraw::Begin(ImmediateDraw::Triangles);
      for (Vec2 p : tris) ImmediateDraw::Vertex(c.x + p.x, c.y + p.y, c.z + 0.2f);
      ImmediateDraw::End();
    }
    // Has to follow the last hole, or the copy would miss part of the erasing.
    Graphics::CopyFromTarget(*output, {0, 0, float(output->width()), float(output->height())}, 0, 0);
    output->Apply();
  }
};

void BM_EraseBufferRedraw2048x1024(benchmark::State& state) {
  Log::SetEchoInfo(false);
  Engine engine;
  SceneObject* o = CreateObject("Buffer (1)");
  o->transform().SetPosition({0, 0, -1000});
  auto* cam = o->Add<Camera>();
  // The depth range 0 to 0.5 takes in both the quad at 0.1 and the holes at 0.2.
  cam->near = 0;
  cam->far = 0.5f;
  cam->halfHeight = 5.12f;  // 100 texels per unit
  cam->targetTexture = Ref<Texture>(std::make_shared<RenderTexture>(2048, 1024));

  auto pic = std::make_shared<Texture>(2048, 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 2048; ++x)
      pic->SetTexel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(y < 900 ? 255 : 0)});
  auto* hook = o->Add<RedrawHook>();
  hook->picture = Material::Create("sprite", Ref<Texture>(pic));
  hook->erase = Material::Create("Shardline/RemoveShader");
  hook->output = std::make_shared<Texture>(2048, 1024);
  // 100 round holes of 24 triangles each, spread over the picture.
  for (int i = 0; i < 100; ++i) {
    // Columns are 2 units apart, rows about 0.89. For i = 37: column 7, row 3, centre (5, -1.33),
    // radius 0.45. Some vertical neighbours overlap (0.45 + 0.55 exceeds 0.89), so some texels are
    // erased twice.
    Vec2 centre{-9.0f + 18.0f * float(i % 10) / 9.0f, -4.0f + 8.0f * float(i / 10) / 9.0f};
    float r = 0.35f + 0.1f * float(i % 3);
    std::vector<Vec2> tris;
    for (int k = 0; k < 24; ++k) {
      float a0 = float(k) / 24 * 2 * kPi, a1 = float(k + 1) / 24 * 2 * kPi;
      tris.push_back(centre);
      tris.push_back(centre + Vec2{std::cos(a0), std::sin(a0)} * r);
      tris.push_back(centre + Vec2{std::cos(a1), std::sin(a1)} * r);
    }
    hook->holes.push_back(std::move(tris));
  }
  for (auto _ : state) {
    // Renders the one camera directly instead of running engine.Frame(), which keeps other frame
    // work out of the time.
    cam->Render();
    benchmark::DoNotOptimize(hook->output->Packed().data());
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall time, because the default CPU time covers the main thread only and would miss work done on
// rasteriser threads.
BENCHMARK(BM_EraseBufferRedraw2048x1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowcaseSceneFrame1280x720(benchmark::State& state) {
  Log::SetEchoInfo(false);
  {
    EngineOptions o;
    o.width = 1280;
    o.height = 720;
    Engine engine(o);
    engine.AddModule(std::make_unique<RenderModule>());
    SceneLoader::LoadInto(engine.scene(), "scenes/RenderDemo.json");
    // An untimed first frame keeps one-time set-up out of the measurement.
    engine.Frame();
    for (auto _ : state) engine.Frame();
  }
  // Runs after the inner block has destroyed the engine, so the scene is gone before the assets it
  // used are dropped.
  Assets::Clear();
}
BENCHMARK(BM_ShowcaseSceneFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The demo scene names the game's layers, tags and sorting layers: install them first.
int main(int argc, char** argv) {
  RegisterGameTypes(engine::TypeRegistry::Global());
  engine::InstallProject();
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv; whatever is left is a mistyped option and
  // ends the run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
