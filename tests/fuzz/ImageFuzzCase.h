#pragma once
// One input of the image fuzz target: the first bytes choose the SVG sizing options, the rest
// is the picture. Shared by the fuzz target and by the test that replays its seeds.
#include <cstdint>
#include <span>
#include <string>

#include "FuzzInput.h"
#include "engine/render/ImageIO.h"

// True when the picture decoded.
inline bool DecodeImageFuzzCase(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  engine::ImageLoadOptions options;
  const uint8_t sizing = in.Byte();
  // Asked-for sizes stay modest (a picture at the texture limit is allowed and costs
  // gigabytes); sizes beyond the limit come from the files themselves, and negatives.
  if (sizing & 1) options.svgScale = float(in.Byte()) / 64.0f;
  if (sizing & 2) options.svgWidth = in.Int16() % 1024;
  if (sizing & 4) options.svgHeight = in.Int16() % 1024;
  const std::string bytes = in.Rest();
  engine::Texture texture;
  return engine::DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "fuzz.png",
                                  texture, options);
}
