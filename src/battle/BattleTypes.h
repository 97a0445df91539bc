#pragma once
// The battle library's registration: the duel's components.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace battle {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace battle
