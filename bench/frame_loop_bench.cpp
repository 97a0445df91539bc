// Frame loop cost with many active components (microseconds per frame).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/project/EngineTypes.h"

using namespace engine;

namespace {
// Times Engine::Frame over many components whose callbacks do almost no work, so the figure is
// mostly the loop's own cost. A Spinner adds 1 in OnFrame and takes off 0.5 in OnFixedStep, so
// both paths run. main registers the types and seals the registry before the benchmark makes
// objects.
class Spinner : public Behaviour {
  ENGINE_TYPE(Spinner, Behaviour)
 public:
  float angle = 0;
  void OnFrame() override { angle += 1.0f; }
  void OnFixedStep() override { angle -= 0.5f; }
};
ENGINE_REGISTER(Spinner) { r.Field("angle", &Spinner::angle); }

void BM_FrameWithActiveComponents(benchmark::State& state) {
  Log::SetEchoInfo(false);
  EngineOptions o;
  o.frameTime = 0.02f;  // one fixed step per frame
  Engine engine(o);
  const int count = static_cast<int>(state.range(0));
  // Ten components an object: 10000 makes 1000 objects. Keep the argument a multiple of ten, or
  // the "components" counter overstates what was made.
  for (int i = 0; i < count / 10; ++i) {
    SceneObject* obj = CreateObject("obj");
    for (int k = 0; k < 10; ++k) obj->Add<Spinner>();
  }
  engine.Frame();
  for (auto _ : state) engine.Frame();
  // Inverted rate: 500 frames in 1 s give 0.0005 a second, whose inverse is 2000 us.
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["components"] = count;
}
BENCHMARK(BM_FrameWithActiveComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

// The engine's types and the benchmark's own component, registered before any object is made.
int main(int argc, char** argv) {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  registry.Register<Spinner>();
  registry.Seal();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
