#pragma once
// The outlines library's registration: no reflected types; installs the sprite outline provider of polygon colliders.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::outlines {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::outlines
