#pragma once
// The progression library's registration: the saved progress, catalogues and menu components.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace progression {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace progression
