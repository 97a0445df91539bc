#pragma once
// JSON behind the data reader and writer: the files that parse or build JSON include this,
// and hand the values to field codecs as a DataReader or DataWriter.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/DataValue.h"
#include "engine/core/JsonFwd.h"

namespace engine {

class Object;
class LoadContext;

struct JsonAccess {
  static DataReader Reader(const Json& j) { return DataReader(&j); }
  static DataWriter Writer(Json& j) { return DataWriter(&j); }
  static const Json* Node(const DataReader& r) { return static_cast<const Json*>(r.node_); }
  static Json& Node(const DataWriter& w) { return *static_cast<Json*>(w.node_); }
};

inline DataReader ReadJson(const Json& j) { return JsonAccess::Reader(j); }
inline DataWriter WriteJson(Json& j) { return JsonAccess::Writer(j); }

// Reads the fields present in `json` into `obj` (see the DataReader form in Reflection.h).
void ReadFields(Object& obj, const Json& json, LoadContext& ctx, const std::vector<std::string>& reserved = {});

}  // namespace engine
