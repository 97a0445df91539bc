#pragma once
// Exact comparisons of field values that count a not-a-number as equal to itself, so that a
// bad value in a collider's fields is reported once instead of at every step.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

inline bool SameValue(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool SameValue(Vec2 a, Vec2 b) { return SameValue(a.x, b.x) && SameValue(a.y, b.y); }
inline bool SameValue(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
}
inline bool SameValue(const std::vector<std::vector<Vec2>>& a, const std::vector<std::vector<Vec2>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameValue(a[i], b[i])) return false;
  return true;
}

}  // namespace engine
