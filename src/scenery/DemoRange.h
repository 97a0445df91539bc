#pragma once
// A closed range of floats edited in scenes (distances, speeds).
#include "engine/core/Reflection.h"

struct DemoRange {
  ENGINE_STRUCT(DemoRange)
  float min = 1;
  float max = 2;

  // A value drawn uniformly between min and max.
  float Pick() const;
};
