#pragma once
// Which texels of a picture are fully transparent and which fully opaque, in blocks of 16
// texels along each row. The rasteriser uses it to skip samples that can only read
// transparent texels (they change nothing under the blends that weigh by source alpha) and
// to copy, rather than blend, samples that can only read opaque ones.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TexelCoverage {
 public:
  static constexpr int kBlockShift = 4;  // 16 texels a block

  TexelCoverage() = default;
  // Packed RGBA texels (alpha in the top byte), `width` a row.
  TexelCoverage(const uint32_t* texels, int width, int height);

  // Works the blocks holding texels of the rectangle [x, x + width) x [y, y + height) out
  // again from `texels` (the same picture, changed only there); the rest is kept.
  void Update(const uint32_t* texels, int x, int y, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Whether every texel in columns [x0, x1] of rows [y0, y1] has alpha 0; the ranges must lie
  // inside the picture.
  bool Transparent(int x0, int x1, int y0, int y1) const { return !Any(visible_, x0, x1, y0, y1); }
  // Whether every texel there has alpha 255.
  bool Opaque(int x0, int x1, int y0, int y1) const { return !Any(partial_, x0, x1, y0, y1); }
  // The same for the whole picture.
  bool AllTransparent() const { return !anyVisible_; }
  bool AllOpaque() const { return !anyPartial_; }

 private:
  // Whether any block of [x0, x1] x [y0, y1] has its bit set in `bits`.
  bool Any(const std::vector<uint64_t>& bits, int x0, int x1, int y0, int y1) const {
    const int b0 = x0 >> kBlockShift, b1 = x1 >> kBlockShift;
    const int w0 = b0 >> 6, w1 = b1 >> 6;
    const uint64_t first = ~uint64_t(0) << (b0 & 63), last = ~uint64_t(0) >> (63 - (b1 & 63));
    for (int y = y0; y <= y1; ++y) {
      const uint64_t* row = &bits[size_t(y) * size_t(words_)];
      if (w0 == w1) {
        if (row[w0] & first & last) return true;
        continue;
      }
      if ((row[w0] & first) || (row[w1] & last)) return true;
      for (int w = w0 + 1; w < w1; ++w)
        if (row[w]) return true;
    }
    return false;
  }

  // Sets the bits of blocks [b0, b1] of row y from the texels.
  void BuildBlocks(const uint32_t* texels, int y, int b0, int b1);
  // The picture-wide flags from the bits.
  void SumUp();

  int width_ = 0, height_ = 0, words_ = 0;  // words_: 64-bit words a row
  std::vector<uint64_t> visible_;  // a block holds a texel with alpha above 0
  std::vector<uint64_t> partial_;  // a block holds a texel with alpha below 255
  bool anyVisible_ = false, anyPartial_ = false;
};

}  // namespace engine
