#pragma once
// The engine's registration: every engine part registers its types and loaders, bottom up,
// and each type it registers is marked as one of the engine's own kinds (a component the
// engine supplies starts from its kind's defaults when copied by kind). The program calls
// this first, then the registrations of its own libraries.
#include "engine/core/Reflection.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
