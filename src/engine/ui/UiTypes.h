#pragma once
// The ui library's registration: canvases, placement rectangles, pictures, text, buttons, joysticks and the event system.
// The program calls it once at start, after the libraries below this one.
#include "engine/core/Reflection.h"

namespace engine::ui {

void RegisterTypes(TypeRegistry& registry);

}  // namespace engine::ui
