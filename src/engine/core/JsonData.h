#pragma once
// JSON behind the data reader and writer: the files that parse or build JSON include this,
// and hand the values to field codecs as a DataReader or DataWriter.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/DataValue.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Reflection.h"

namespace engine {

struct JsonAccess {
  static DataReader Reader(const Json& j) { return DataReader(&j); }
  static DataWriter Writer(Json& j) { return DataWriter(&j); }
};

inline DataReader ReadJson(const Json& j) { return JsonAccess::Reader(j); }
inline DataWriter WriteJson(Json& j) { return JsonAccess::Writer(j); }

// Reads the fields present in `json` into `obj` (see the DataReader form in Reflection.h).
inline void ReadFields(Object& obj, const Json& json, LoadContext& ctx, const std::vector<std::string>& reserved = {}) {
  ReadFields(obj, ReadJson(json), ctx, reserved);
}

// `v` as the arithmetic type T when it is a number that T can hold; false (and `out`
// untouched) when it is not a number or lies outside T's range.
template <class T>
bool JsonNumber(const nlohmann::json& v, T& out) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  return v.is_number() && NumberAs(v.get<double>(), out);
}

}  // namespace engine
