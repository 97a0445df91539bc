#pragma once
// Bakes a tilemap the same way a sprite shape is baked: the buffer camera has drawn it.
#include "destruction/SpriteShapeBuffer.h"

class TilemapBuffer : public SpriteShapeBuffer {};
