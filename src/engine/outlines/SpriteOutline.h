#pragma once
// The outline of a sprite's opaque texels, as a polygon collider takes it: one closed path
// per boundary in the sprite's local units, or, when nothing is opaque, the fallback pentagon
// scaled by half the sprite's width. Objects that show a picture without a sprite renderer
// (a destructible's mesh) trace a sprite made from that picture with it.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Sprite;

// False (and nothing traced) when the sprite has no texture or an empty one.
bool TraceSpriteOutline(const Sprite& sprite, std::vector<std::vector<Vec2>>& paths, float& halfWidthLocal);

// The paths a polygon collider gets from `sprite`: its traced outline, or the fallback
// pentagon; empty when the sprite has nothing to trace.
std::vector<std::vector<Vec2>> SpriteColliderPaths(const Sprite& sprite);

// Makes a polygon collider added to an object with a sprite renderer take the outline of
// the sprite's opaque texels (the outlines part's registration does it).
void InstallSpriteOutlineProvider();

}  // namespace engine
