#pragma once
// Reads one optional member of a JSON object with its expected kind, so that a wrong
// kind in a data file is reported instead of throwing, and a number too large for the
// type that holds it (1e300 into a float or an int) is refused instead of converted.
#include <functional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonData.h"

namespace engine {

// `object[key]` as T when present and of T's kind; `fallback` when absent, or when of
// another kind or out of T's range (then `error` is told which key was wrong).
template <class T>
T JsonField(const nlohmann::json& object, const char* key, T fallback,
            const std::function<void(const std::string&)>& error) {
  if (!object.is_object() || !object.contains(key)) return fallback;
  const nlohmann::json& v = object[key];
  bool fits;
  if constexpr (std::is_same_v<T, bool>) fits = v.is_boolean();
  else if constexpr (std::is_arithmetic_v<T>) fits = v.is_number();
  else if constexpr (std::is_same_v<T, std::string>) fits = v.is_string();
  else static_assert(sizeof(T) == 0, "unsupported JSON field type");
  if (!fits) {
    error(std::string("\"") + key + "\" has the wrong kind of value");
    return fallback;
  }
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    T n;
    if (!JsonNumber(v, n)) {
      error(std::string("\"") + key + "\" is out of range");
      return fallback;
    }
    return n;
  } else {
    return v.get<T>();
  }
}

}  // namespace engine
