#pragma once
// The outline provider of polygon colliders: a collider added to an object with a sprite
// renderer takes the outline of the sprite's opaque texels (one closed path per boundary).

namespace engine {

// Makes polygon colliders trace sprites from now on (the outlines part's registration does it).
void InstallSpriteOutlineProvider();

}  // namespace engine
