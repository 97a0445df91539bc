#pragma once
// Every library's registration, in tier order: the engine's, then the geometry kit's, the
// destruction package's, progression's, the battle's, the scenery's and the online duel's. Called once before
// anything is loaded; afterwards the registry is sealed.
#include "engine/core/Reflection.h"

void RegisterGameTypes(engine::TypeRegistry& registry);
