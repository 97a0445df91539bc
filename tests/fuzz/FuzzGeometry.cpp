// libFuzzer target: polygons with holes, decoded from the input bytes, through everything
// the geometry kit does with them: area, point and overlap tests, bounds, transforms,
// cuts and both triangulations. Nothing may crash and every mesh must be well formed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "geometry/ComplexCut.h"
#include "geometry/LinearCut.h"
#include "geometry/Math2D.h"
#include "geometry/PolygonTriangulator2D.h"

namespace {

// A ring of up to 64 points; coordinates are 16-bit fixed point, or raw doubles when the
// ring's mode byte says so (to reach infinities, NaN and huge values).
Polygon2DPtr ReadRing(FuzzInput& in) {
  auto polygon = Polygon2D::New();
  const uint8_t mode = in.Byte();
  const int count = in.Byte() % 65;
  for (int i = 0; i < count && !in.Empty(); ++i) {
    double x, y;
    if (mode & 1) {
      x = in.Double();
      y = in.Double();
    } else {
      x = in.Int16() / 256.0;
      y = in.Int16() / 256.0;
    }
    polygon->AddPoint(x, y);
  }
  return polygon;
}

void CheckMesh(const std::shared_ptr<engine::Mesh>& mesh) {
  if (!mesh) return;
  if (mesh->triangles.size() % 3 != 0) std::abort();
  for (int index : mesh->triangles)
    if (index < 0 || size_t(index) >= mesh->vertices.size()) std::abort();
  if (!mesh->uv.empty() && mesh->uv.size() != mesh->vertices.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);  // refusals are expected
  FuzzInput in(data, size);
  Polygon2DPtr polygon = ReadRing(in);
  const int holes = in.Byte() % 4;
  for (int h = 0; h < holes && !in.Empty(); ++h) polygon->AddHole(ReadRing(in));
  Polygon2DPtr other = ReadRing(in);
  const float cutSize = float(in.Byte()) / 64.0f;

  polygon->GetArea();
  polygon->PointInPoly(Vector2D(0, 0));
  polygon->PolyInPoly(*other);
  polygon->GetBounds();
  Math2D::PolyCollidePoly(*polygon, *other);
  polygon->ToRotation(1.0f)->ToScale({2, 0.5f});

  Polygon2D prepared(*polygon);
  PolygonTriangulator2D::PreparePolygon(prepared, 1);
  for (const auto& hole : *prepared.holesList) PolygonTriangulator2D::PreparePolygon(*hole, -1);
  for (auto mode : {PolygonTriangulator2D::Triangulation::Advanced, PolygonTriangulator2D::Triangulation::Legacy}) {
    Polygon2D copy(*polygon);
    CheckMesh(PolygonTriangulator2D::Triangulate(copy, {1, 1}, {0, 0}, mode));
  }

  ComplexCut::Create(other->pointsList, cutSize).GetPointsList(1);
  if (other->pointsList->size() >= 2) {
    auto pair = std::make_shared<Pair2D>((*other->pointsList)[0], (*other->pointsList)[1]);
    Polygon2D cut(LinearCut::Create(pair, cutSize).GetPointsList(1));
    Math2D::PolyCollidePoly(cut, *polygon);
  }
  return 0;
}
