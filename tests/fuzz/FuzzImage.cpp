// libFuzzer target: the picture decoders (PNG and the other formats SDL2_image reads, and
// SVG) fed from memory, with the SVG sizing options taken from the first bytes. A picture
// whose declared size is over the texture limit must be refused before it is decoded, so
// no input may take much memory or time. Inputs that once crashed or stalled it are kept
// among the seeds (named refused_*), and a test replays them.
#include <cstdint>

#include "ImageFuzzCase.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);  // refusals are expected
  DecodeImageFuzzCase(data, size);
  return 0;
}
