#pragma once
// The geometry library's registration: no reflected types.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace geometry {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace geometry
