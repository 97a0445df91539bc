#pragma once
// The screen: the texture that cameras without a target texture draw into, and its size.
// The render module owns it; without one, the size is the engine's configured size and
// there is no screen texture.
#include "engine/render/Texture.h"

namespace engine::Screen {

int width();
int height();
// The screen texture, or null when no render module provides one.
Texture* target();
// Used by the render module.
void SetTarget(Texture* screen);

}  // namespace engine::Screen
