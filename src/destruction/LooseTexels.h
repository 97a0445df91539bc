#pragma once
// Loose texels: islands of a few opaque texels that erasing leaves behind. A cut's outline is
// traced with a tolerance, so a piece that erases its siblings' outlines keeps a fringe of
// their texels along the cut, and single texels are too small to be traced at all; left in
// the picture they would travel with every piece as loose dots.
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

// Clears (to transparent) every island of opaque texels, eight-connected, of fewer than
// `minTexels` texels that has a texel inside `area`; returns how many texels it cleared.
int EraseLooseTexels(engine::Texture& texture, engine::PixelRect area, int minTexels);
