#pragma once
// The scenery library's registration: the background motion and showcase components.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace scenery {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace scenery
