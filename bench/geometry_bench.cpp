// Geometry kit: triangulation of an erase polygon and polygon overlap tests.
//   geometry_bench --benchmark_format=json
// Target: Triangulate of a 60-point outline with a 12-point hole under 150 us.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "geometry/Math2D.h"
#include "geometry/PolygonTriangulator2D.h"

namespace {

// A wavy star outline of `n` points around (cx, cy): concave, like a crater's edge.
Polygon2DPtr Wavy(int n, double radius, double cx, double cy, double wobble) {
  auto polygon = Polygon2D::New();
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = radius * (1 + wobble * std::sin(5 * a) + 0.5 * wobble * std::cos(11 * a));
    polygon->AddPoint(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return polygon;
}

void BM_TriangulateOutlineWithHole(benchmark::State& state) {
  engine::Log::SetEchoInfo(false);
  auto polygon = Wavy(60, 5, 0, 0, 0.15);
  polygon->AddHole(Wavy(12, 1.5, 0.3, -0.2, 0.1));
  size_t triangles = 0;
  for (auto _ : state) {
    auto mesh = PolygonTriangulator2D::Triangulate(*polygon, {0, 0}, {0, 0}, PolygonTriangulator2D::Triangulation::Advanced);
    triangles = mesh ? mesh->triangles.size() / 3 : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["triangles"] = double(triangles);
  if (triangles == 0) state.SkipWithError("no mesh");
}
BENCHMARK(BM_TriangulateOutlineWithHole)->Unit(benchmark::kMicrosecond);

// range(0): 0 = apart (every edge pair tried, then both containment tests),
//           1 = one inside the other, 2 = crossing outlines.
void BM_PolyCollidePoly100(benchmark::State& state) {
  const double offsets[] = {9.0, 0.0, 4.0};
  const double radii[] = {4.0, 1.5, 4.0};
  const int layout = int(state.range(0));
  auto a = Wavy(100, 4, 0, 0, 0.1);
  auto b = Wavy(100, radii[layout], offsets[layout], 0, 0.1);
  bool hit = false;
  for (auto _ : state) {
    hit = Math2D::PolyCollidePoly(*a, *b);
    benchmark::DoNotOptimize(hit);
  }
  state.SetLabel(layout == 0 ? "apart" : layout == 1 ? "inside" : "crossing");
  if (hit != (layout != 0)) state.SkipWithError("unexpected answer");
}
BENCHMARK(BM_PolyCollidePoly100)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

