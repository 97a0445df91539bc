#pragma once
// The one global random generator (seedable). Each function's name says whether the
// ends of its range are included.
#include <cstdint>

namespace engine::Random {
void Seed(uint64_t seed);
// Integer in [min, max) — the upper end is excluded; returns min when max <= min.
int RangeExclusive(int min, int max);
// Integer in [min, max], both ends included.
int RangeInclusive(int min, int max);
// Float in [min, max], both ends included.
float RangeFloat(float min, float max);
// Float in [0, 1], both ends included.
float Value();
// Point on the unit circle's disc (length 0..1).
void InsideUnitCircle(float& x, float& y);
}  // namespace engine::Random
