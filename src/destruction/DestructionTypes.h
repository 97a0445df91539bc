#pragma once
// The destruction library's registration: the destructible-sprite components and their records.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace destruction {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace destruction
