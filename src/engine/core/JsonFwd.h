#pragma once
// The name of the engine's JSON value, for headers that only pass one along; the code that
// reads or builds JSON includes JsonData.h.
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::json;
}  // namespace engine
