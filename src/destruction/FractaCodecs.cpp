/*
 * Converts polygon fields to and from structured data and lists the fields of the destruction
 * records, so that generic loading and saving can reach them. Polygon2DPtr has its own codec: Read
 * and Write call themselves for every hole, with ReadPoints and WritePoints handling the
 * coordinate pairs. The other types need no more than a name bound to a member.
 */
#include "destruction/FractaCodecs.h"

#include <cmath>

#include "destruction/DestructionEvent.h"
#include "destruction/DestructionModifier.h"
#include "destruction/FractaRecords.h"

using namespace engine;

namespace {

// Points go into the polygon as they pass, so a false result can leave it half filled and the
// caller must drop it. Entries after the first two numbers of a pair are ignored: [1, 2, 9] reads
// as (1, 2).
bool ReadPoints(const DataReader& d, Polygon2D& polygon) {
  if (!d.IsList()) return false;
  for (size_t i = 0; i < d.Size(); ++i) {
    const DataReader p = d.At(i);
    if (!p.IsList() || p.Size() < 2 || !p.At(0).IsNumber() || !p.At(1).IsNumber()) return false;
    const double x = p.At(0).AsNumber(), y = p.At(1).AsNumber();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    polygon.AddPoint(x, y);
  }
  return true;
}

void WritePoints(const PointList& points, DataWriter w) {
  w.EmptyList();
  for (const auto& p : points) {
    DataWriter point = w.Append();
    point.Append().Number(p->x);
    point.Append().Number(p->y);
  }
}

}  // namespace

namespace engine {

void FieldCodec<Polygon2DPtr>::Read(const DataReader& d, Polygon2DPtr& v, LoadContext& c) {
  if (d.IsNull()) {
    v = nullptr;
    return;
  }
  auto polygon = Polygon2D::New();
  // An object without "points" is accepted, while a "points" value that is not a list fails.
  const bool ok = d.IsObject() ? (!d.Has("points") || ReadPoints(d.Member("points"), *polygon))
                               : ReadPoints(d, *polygon);
  // On failure the field keeps the value it had, because v is assigned only at the end.
  if (!ok) {
    c.Error("expected a polygon: [[x, y], ...] or {\"points\": [...], \"holes\": [...]}");
    return;
  }
  if (d.IsObject() && d.Has("holes")) {
    const DataReader holes = d.Member("holes");
    for (size_t i = 0; i < holes.Size(); ++i) {
      Polygon2DPtr hole;
      // A bad hole reports its own error and is left out, as is a null one; the outer polygon
      // still loads.
      Read(holes.At(i), hole, c);
      if (hole) polygon->AddHole(hole);
    }
  }
  v = polygon;
}

void FieldCodec<Polygon2DPtr>::Write(const Polygon2DPtr& v, DataWriter w) {
  if (!v) return w.Null();
  w.EmptyObject();
  WritePoints(*v->pointsList, w.Member("points"));
  DataWriter holes = w.Member("holes");
  holes.EmptyList();
  for (const auto& h : *v->holesList) Write(h, holes.Append());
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
