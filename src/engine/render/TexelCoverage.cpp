/*
 * Condenses a picture's alpha into two bits per block of a row, one for any visible texel and one
 * for any texel not fully opaque. The constructor and Update both go through BuildBlocks, then
 * SumUp, which must come last because it reads the finished bits.
 */
#include "engine/render/TexelCoverage.h"

#include <algorithm>
#include <cstddef>

namespace engine {

TexelCoverage::TexelCoverage(const uint32_t* texels, int width, int height)
    : width_(width), height_(height) {
  if (!texels || width <= 0 || height <= 0) {
    width_ = height_ = 0;
    return;
  }
  const int blocks = ((width - 1) >> kBlockShift) + 1;
  // Rounded up to whole words: 1040 texels make 65 blocks and so 2 words. Unused bits stay 0.
  words_ = (blocks + 63) / 64;
  visible_.assign(size_t(words_) * size_t(height), 0);
  partial_.assign(size_t(words_) * size_t(height), 0);
  for (int y = 0; y < height; ++y) BuildBlocks(texels, y, 0, blocks - 1);
  SumUp();
}

void TexelCoverage::Update(const uint32_t* texels, int x, int y, int width, int height) {
  const int x0 = std::max(x, 0), x1 = std::min(x + width, width_);
  const int y0 = std::max(y, 0), y1 = std::min(y + height, height_);
  if (!texels || x0 >= x1 || y0 >= y1) return;
  // Touched blocks are reread whole, so `texels` must be the full picture. Columns 10 to 19 touch
  // blocks 0 and 1.
  for (int row = y0; row < y1; ++row) BuildBlocks(texels, row, x0 >> kBlockShift, (x1 - 1) >> kBlockShift);
  SumUp();
}

void TexelCoverage::BuildBlocks(const uint32_t* texels, int y, int b0, int b1) {
  constexpr int kBlock = 1 << kBlockShift;
  const uint32_t* row = texels + size_t(y) * size_t(width_);
  uint64_t* visible = &visible_[size_t(y) * size_t(words_)];
  uint64_t* partial = &partial_[size_t(y) * size_t(words_)];
  for (int b = b0; b <= b1; ++b) {
    const int x0 = b * kBlock, x1 = x0 + kBlock < width_ ? x0 + kBlock : width_;
    // OR and AND of the block's texels: any alpha bit set, every alpha bit set.
    uint32_t any = 0, all = 0xFFFFFFFFu;
    for (int x = x0; x < x1; ++x) {
      any |= row[x];
      all &= row[x];
    }
    const uint64_t bit = uint64_t(1) << (b & 63);
    // Bits are cleared as well as set, since an update may make texels transparent or opaque
    // again.
    visible[b >> 6] = (any >> 24) ? visible[b >> 6] | bit : visible[b >> 6] & ~bit;
    partial[b >> 6] = (all >> 24) != 0xFFu ? partial[b >> 6] | bit : partial[b >> 6] & ~bit;
  }
}

void TexelCoverage::SumUp() {
  anyVisible_ = std::any_of(visible_.begin(), visible_.end(), [](uint64_t w) { return w != 0; });
  anyPartial_ = std::any_of(partial_.begin(), partial_.end(), [](uint64_t w) { return w != 0; });
}

}  // namespace engine
