// libFuzzer target: the picture decoders (PNG and the other formats SDL2_image reads, and
// SVG) fed from memory, with the SVG sizing options taken from the first bytes. A picture
// whose declared size is over the texture limit must be refused before it is decoded, so
// no input may take much memory or time.
#include <cstdint>
#include <span>

#include "FuzzInput.h"
#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Log::SetEcho(false);  // refusals are expected
  FuzzInput in(data, size);
  ImageLoadOptions options;
  const uint8_t sizing = in.Byte();
  // Asked-for sizes stay modest (a picture at the texture limit is allowed and costs
  // gigabytes); sizes beyond the limit come from the files themselves, and negatives.
  if (sizing & 1) options.svgScale = float(in.Byte()) / 64.0f;
  if (sizing & 2) options.svgWidth = in.Int16() % 1024;
  if (sizing & 4) options.svgHeight = in.Int16() % 1024;
  const std::string bytes = in.Rest();
  Texture texture;
  DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "fuzz.png", texture,
                   options);
  return 0;
}
