#include "engine/rig/CameraNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

ENGINE_REGISTER(CameraNoise) {
  r.Field("amplitudeGain", &CameraNoise::amplitudeGain);
  r.Field("frequencyGain", &CameraNoise::frequencyGain);
  r.Field("positionAmplitude", &CameraNoise::positionAmplitude);
  r.Field("rotationAmplitude", &CameraNoise::rotationAmplitude);
  r.Field("frequency", &CameraNoise::frequency);
  r.Field("seed", &CameraNoise::seed);
}

namespace {
// Gradient of lattice point `i` of noise stream `stream`, in -1..1.
double Gradient(int64_t i, uint64_t stream) {
  uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ stream * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
}

// One-dimensional Perlin noise in about -1..1, smooth in x, with no period; the lattice is
// in doubles so that a long-running clock stays as smooth as a fresh one.
double PerlinNoise1D(double x, uint64_t stream) {
  double cell = std::floor(x);
  double f = x - cell;
  auto i = static_cast<int64_t>(cell);
  double a = Gradient(i, stream) * f;
  double b = Gradient(i + 1, stream) * (f - 1.0);
  double u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
  return std::clamp((a + (b - a) * u) * 2.0, -1.0, 1.0);
}
}  // namespace

void CameraNoise::Advance(float seconds) { clock_ += static_cast<double>(seconds) * frequency * frequencyGain; }

float CameraNoise::Channel(int index) const {
  uint64_t s = seed != 0 ? static_cast<uint64_t>(seed) : InstanceId();
  return static_cast<float>(PerlinNoise1D(clock_ + 0.5, s * 3 + static_cast<uint64_t>(index)));
}

Vec2 CameraNoise::positionOffset() const {
  if (amplitudeGain == 0) return {};
  return {positionAmplitude.x * amplitudeGain * Channel(0), positionAmplitude.y * amplitudeGain * Channel(1)};
}

float CameraNoise::rotationOffset() const {
  if (amplitudeGain == 0) return 0;
  return rotationAmplitude * amplitudeGain * Channel(2);
}

}  // namespace engine
