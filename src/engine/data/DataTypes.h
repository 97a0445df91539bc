#pragma once
// The data library's registration: no reflected types; reference fields that hold an asset path load
// it through the asset cache from then on.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::data {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::data
