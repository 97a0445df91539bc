#pragma once
// 8-bit RGBA colour and its packed 32-bit form (r in the low byte, a in the high byte:
// the bytes lie in memory as r, g, b, a on little-endian machines).
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Rgba8() = default;
  constexpr Rgba8(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Rgba8&) const = default;

  static constexpr Rgba8 Unpack(uint32_t p) {
    return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
  }
  constexpr uint32_t Pack() const {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
  }
  // Rounds each channel of a float colour (clamped to 0..1; not-a-number gives 0) to 0..255.
  static Rgba8 FromColor(Color c) {
    auto q = [](float v) { return v > 0.0f ? (v < 1.0f ? uint8_t(v * 255.0f + 0.5f) : uint8_t(255)) : uint8_t(0); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

inline uint32_t PackColor(Color c) { return Rgba8::FromColor(c).Pack(); }
constexpr Color UnpackColor(uint32_t p) { return Rgba8::Unpack(p).ToColor(); }

}  // namespace engine
