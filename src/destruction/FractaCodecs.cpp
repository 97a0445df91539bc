#include "destruction/FractaCodecs.h"

#include <cmath>

#include "destruction/DestructionEvent.h"
#include "destruction/DestructionModifier.h"
#include "destruction/FractaRecords.h"

using namespace engine;

namespace {

bool ReadPoints(const Json& j, Polygon2D& polygon, LoadContext& c) {
  if (!j.is_array()) return false;
  for (const Json& p : j) {
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return false;
    const double x = p[0].get<double>(), y = p[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    polygon.AddPoint(x, y);
  }
  return true;
}

Json WritePoints(const PointList& points) {
  Json a = Json::array();
  for (const auto& p : points) a.push_back(Json::array({p->x, p->y}));
  return a;
}

}  // namespace

namespace engine {

void FieldCodec<Polygon2DPtr>::Read(const Json& j, Polygon2DPtr& v, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  auto polygon = Polygon2D::New();
  const bool ok = j.is_object() ? ReadPoints(j.value("points", Json::array()), *polygon, c) : ReadPoints(j, *polygon, c);
  if (!ok) {
    c.Error("expected a polygon: [[x, y], ...] or {\"points\": [...], \"holes\": [...]}");
    return;
  }
  if (j.is_object() && j.contains("holes")) {
    for (const Json& h : j["holes"]) {
      Polygon2DPtr hole;
      Read(h, hole, c);
      if (hole) polygon->AddHole(hole);
    }
  }
  v = polygon;
}

Json FieldCodec<Polygon2DPtr>::Write(const Polygon2DPtr& v) {
  if (!v) return Json();
  Json o = Json::object();
  o["points"] = WritePoints(*v->pointsList);
  Json holes = Json::array();
  for (const auto& h : *v->holesList) holes.push_back(Write(h));
  o["holes"] = holes;
  return o;
}

}  // namespace engine

ENGINE_REGISTER_STRUCT(FractaSplit) {
  r.Field("enabled", &FractaSplit::enabled);
  r.Field("splitLimit", &FractaSplit::splitLimit);
  r.Field("splitCount", &FractaSplit::splitCount);
  r.Field("maxSplits", &FractaSplit::maxSplits);
}

ENGINE_REGISTER_STRUCT(FractaChunks) {
  r.Field("enabled", &FractaChunks::enabled);
  r.Field("chunksRows", &FractaChunks::chunksRows);
  r.Field("chunksColumns", &FractaChunks::chunksColumns);
  r.Field("chunkOffset", &FractaChunks::chunkOffset);
}

ENGINE_REGISTER_STRUCT(FractaGridSize) {
  r.Field("x", &FractaGridSize::x);
  r.Field("y", &FractaGridSize::y);
}

ENGINE_REGISTER_STRUCT(DestructionEvent) { r.Field("polygon", &DestructionEvent::polygon); }

ENGINE_REGISTER_STRUCT(DestructionModifier) {
  r.Field("position", &DestructionModifier::position);
  r.Field("material", &DestructionModifier::material);
  r.Field("size", &DestructionModifier::size);
  r.Field("rotation", &DestructionModifier::rotation);
}
