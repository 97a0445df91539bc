#pragma once
// The rig library's registration: virtual cameras, the camera rig, target groups and camera noise.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::rig {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::rig
