#pragma once
// The physics library's registration: bodies, colliders and the physics settings.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::physics {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::physics
