#pragma once
// The anim library's registration: animators, state machines and clips, and their file loaders.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::anim {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::anim
