#pragma once
// The audio library's registration: sound sources, clips and the mixer, and the sound file loader.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::audio {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::audio
