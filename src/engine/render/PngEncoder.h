#pragma once
// PNG encoding of a texture, quick enough to write every frame of a run: rows are filtered
// with the "up" filter and compressed with libdeflate at a fast level. The file is a plain
// 8-bit RGBA PNG, upright (the texture's bottom row is the picture's last one).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Compression levels: 1 is the fastest, 12 the smallest; the default suits per-frame capture.
constexpr int kPngFastLevel = 1;

// The PNG file's bytes; empty for an empty texture.
std::vector<uint8_t> EncodePng(const Texture& texture, int level = kPngFastLevel);
// The same for packed RGBA pixels (Rgba8::Pack), `width` a row, bottom row first.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int level = kPngFastLevel);

}  // namespace engine
