/*
 * Draws its numbers from one shared 64-bit Mersenne Twister with a fixed starting seed, so without
 * a Seed call a run repeats the same sequence.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g(12345);
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::RangeExclusive(int min, int max) {
  if (max <= min) return min;
  // Widening to 64 bits keeps a span such as INT_MIN to INT_MAX from overflowing int.
  return static_cast<int>(min + static_cast<int64_t>(Gen()() % static_cast<uint64_t>(int64_t(max) - min)));
}

int Random::RangeInclusive(int min, int max) {
  if (max < min) return min;
  return static_cast<int>(min + static_cast<int64_t>(Gen()() % static_cast<uint64_t>(int64_t(max) - min + 1)));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(Gen()() >> 40) / 16777215.0f;
}

float Random::RangeFloat(float min, float max) { return min + (max - min) * Value(); }

void Random::InsideUnitCircle(float& x, float& y) {
  float a = Value() * 6.28318530718f;
  // The square root spreads points evenly over the area; plain Value() would crowd them near the
  // centre.
  float r = std::sqrt(Value());
  x = std::cos(a) * r;
  y = std::sin(a) * r;
}

}  // namespace engine
