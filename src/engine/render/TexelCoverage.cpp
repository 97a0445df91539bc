/*
 * Scans a picture once and sets, for each block of a row, one bit if some texel is visible and
 * another if some texel is not opaque, so that later range queries test words of bits instead of
 * texels.
 */
#include "engine/render/TexelCoverage.h"

#include <cstddef>

namespace engine {

TexelCoverage::TexelCoverage(const uint32_t* texels, int width, int height)
    : width_(width), height_(height) {
  // Without a picture no bits are set, so both whole-picture queries answer true.
  if (!texels || width <= 0 || height <= 0) {
    width_ = height_ = 0;
    return;
  }
  // Both divisions round up: 40 texels make 3 blocks and 1 word a row.
  const int blocks = ((width - 1) >> kBlockShift) + 1;
  words_ = (blocks + 63) / 64;
  visible_.assign(size_t(words_) * size_t(height), 0);
  partial_.assign(size_t(words_) * size_t(height), 0);
  constexpr int kBlock = 1 << kBlockShift;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = texels + size_t(y) * size_t(width);
    uint64_t* visible = &visible_[size_t(y) * size_t(words_)];
    uint64_t* partial = &partial_[size_t(y) * size_t(words_)];
    for (int b = 0; b < blocks; ++b) {
      const int x0 = b * kBlock, x1 = x0 + kBlock < width ? x0 + kBlock : width;
      // OR and AND of the block's texels: any alpha bit set, every alpha bit set.
      uint32_t any = 0, all = 0xFFFFFFFFu;
      for (int x = x0; x < x1; ++x) {
        any |= row[x];
        all &= row[x];
      }
      const uint64_t bit = uint64_t(1) << (b & 63);
      if (any >> 24) {
        visible[b >> 6] |= bit;
        anyVisible_ = true;
      }
      if ((all >> 24) != 0xFFu) {
        partial[b >> 6] |= bit;
        anyPartial_ = true;
      }
    }
  }
}

}  // namespace engine
