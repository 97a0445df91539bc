#pragma once
// The ads library's registration: the advertising panel.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::ads {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::ads
