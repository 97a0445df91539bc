#pragma once
// How the destruction package's value types are read from data, written and copied as
// component fields: polygons (outline and holes) as {"points": [[x, y], ...], "holes": [...]}
// or a bare point list. Copies share the polygon, as every reference field does.
#include "engine/core/Reflection.h"
#include "geometry/Polygon2D.h"

namespace engine {

template <>
struct FieldCodec<Polygon2DPtr> : PlainCodec<Polygon2DPtr> {
  static constexpr const char* kName = "Polygon2D";
  static void Read(const DataReader& d, Polygon2DPtr& v, LoadContext& c);
  static void Write(const Polygon2DPtr& v, DataWriter w);
};

}  // namespace engine
