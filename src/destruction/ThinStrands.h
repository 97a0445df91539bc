#pragma once
// Thin strands: lines of opaque texels one texel wide (straight or diagonal) that erasing
// leaves standing out of a piece. Loose islands go by their size (LooseTexels); a strand joined
// to a piece is part of a big island and would stay, a hair waving from the cut.
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

// Clears (to transparent) every opaque texel inside `area` that lies in no square of 2 x 2
// opaque texels (texels beyond the picture count as clear): what an opening with a 2 x 2
// square takes away. Whatever is at least two texels thick stays as it was. Returns how many
// texels it cleared.
int EraseThinStrands(engine::Texture& texture, engine::PixelRect area);
