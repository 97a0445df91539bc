#pragma once
// A 64-bit hash of what decides the pixels of a draw, for caches that keep a picture while
// its draws stay the same: plain data by its bytes, a texture by its identity, the state of
// its pixels, its size and sampling modes.
#include <cstdint>
#include <cstring>

#include "engine/render/DrawState.h"
#include "engine/render/Texture.h"

namespace engine::DrawHash {

inline constexpr uint64_t kStart = 0xCBF29CE484222325ull;

inline uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

// `bytes` a multiple of 4.
inline uint64_t Words(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = Mix(h, v);
  }
  if (i < bytes) {
    uint32_t v;
    std::memcpy(&v, p + i, 4);
    h = Mix(h, v);
  }
  return h;
}

inline uint64_t State(uint64_t h, const DrawState& state) {
  h = Mix(h, uint64_t(state.blend));
  if (const Texture* t = state.texture) {
    h = Mix(h, t->InstanceId());
    h = Mix(h, t->ChangeCount());
    h = Mix(h, uint64_t(t->filterMode) << 8 | uint64_t(t->wrapMode));
    h = Mix(h, uint64_t(uint32_t(t->width())) << 32 | uint32_t(t->height()));
  }
  return h;
}

}  // namespace engine::DrawHash
