#pragma once
// One queued erase request: the area to erase, in world space. The event holds the caller's
// polygon itself, not a copy.
#include "engine/core/Reflection.h"
#include "geometry/Polygon2D.h"

struct DestructionEvent {
  Polygon2DPtr polygon;
  ENGINE_STRUCT(DestructionEvent)
};
