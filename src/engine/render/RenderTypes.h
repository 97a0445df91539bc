#pragma once
// The render library's registration: cameras, renderers, materials, sprites, meshes, particles, sprite shapes and tilemaps, and the picture loaders.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::render {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::render
