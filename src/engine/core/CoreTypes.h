#pragma once
// The core library's registration: the scene layer's own kinds (objects, transforms, components, behaviours).
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::core {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::core
