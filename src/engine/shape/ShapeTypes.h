#pragma once
// The shape library's registration: no reflected types.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::shape {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::shape
