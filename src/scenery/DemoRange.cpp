/*
 * Registers the range's two bounds and draws random values between them.
 */
#include "scenery/DemoRange.h"

#include "engine/core/Random.h"

ENGINE_REGISTER_STRUCT(DemoRange) {
  r.Field("min", &DemoRange::min);
  r.Field("max", &DemoRange::max);
}

float DemoRange::Pick() const { return engine::Random::RangeFloat(min, max); }
