#pragma once
// Pictures on disk: PNG (and the other formats SDL2_image reads) and SVG in, PNG out.
// Loaded rows are flipped into the bottom-up order of textures, and saved ones back, so a
// saved PNG looks upright.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

struct ImageLoadOptions {
  // SVG only: the picture is rasterised at its own size times `svgScale`, or at exactly
  // svgWidth × svgHeight pixels when both are positive (one positive keeps the aspect ratio).
  float svgScale = 1.0f;
  int svgWidth = 0, svgHeight = 0;
};

// Decodes the file into `out` (name = the file name without folder and extension). On
// failure logs an error naming the file, leaves `out` as it was and returns false.
bool DecodeImage(const std::string& path, Texture& out, const ImageLoadOptions& options = {});
// The same for a picture held in memory; `label` names it in messages.
bool DecodeImageBytes(std::span<const uint8_t> bytes, const std::string& label, Texture& out,
                      const ImageLoadOptions& options = {});

// A loaded texture, or — for a missing or broken file — the placeholder after a logged error.
std::shared_ptr<Texture> LoadTexture(const std::string& path, const ImageLoadOptions& options = {});

// The visible stand-in for a picture that could not be loaded: 64 × 64 texels of magenta and
// black squares, 8 texels wide.
std::shared_ptr<Texture> MakePlaceholderTexture();

// Writes the texture as a PNG file (fast compression, see PngEncoder.h); logs an error and
// returns false when it cannot.
bool SaveTexturePng(const Texture& texture, const std::string& path);

}  // namespace engine
