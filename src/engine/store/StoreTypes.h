#pragma once
// The store library's registration: no reflected types.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::store {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::store
