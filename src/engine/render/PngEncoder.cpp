#include "engine/render/PngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// PNG stores its integers with the highest byte first, whatever the machine's own order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

// Appends a chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutU32(out, uint32_t(size));
  // Taken after the length is written, because the checksum covers the type and data but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  PutU32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<uint8_t> EncodePng(const Texture& texture, int level) {
  return EncodePng(texture.Packed().data(), texture.width(), texture.height(), level);
}

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int level) {
  if (!pixels || width <= 0 || height <= 0) return {};
  // Filtered rows, top row first: a filter byte ("up": each byte minus the one above), then
  // the row's bytes. Packed pixels are RGBA in memory order on little-endian machines.
  const size_t rowBytes = size_t(width) * 4;
  // One extra byte per row holds the filter type: a 2 by 2 picture needs 2 * (8 + 1) = 18 bytes.
  std::vector<uint8_t> filtered(size_t(height) * (rowBytes + 1));
  for (int r = 0; r < height; ++r) {
    uint8_t* dst = &filtered[size_t(r) * (rowBytes + 1)];
    const auto* row = reinterpret_cast<const uint8_t*>(pixels + size_t(height - 1 - r) * size_t(width));
    if (r == 0) {
      // The top row has nothing above it, so it is stored unfiltered.
      dst[0] = 0;
      std::memcpy(dst + 1, row, rowBytes);
      continue;
    }
    const auto* above = row + rowBytes;  // the row above in the picture is the next one up
    dst[0] = 2;
    // Differences wrap modulo 256 and the decoder's addition wraps back: 10 below 250 is stored as
    // 16, and 250 + 16 = 266 gives 10 again. Rows that repeat the one above become zeros, which
    // compress well.
    for (size_t i = 0; i < rowBytes; ++i) dst[1 + i] = uint8_t(row[i] - above[i]);
  }

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(std::clamp(level, 1, 12)));
  if (!compressor) return {};
  std::vector<uint8_t> deflated(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
  const size_t deflatedSize =
      libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), deflated.data(), deflated.size());
  if (deflatedSize == 0) return {};

  std::vector<uint8_t> out;
  // The signature and the chunk framing around the data come to 8 + 25 + 12 + 12 = 57 bytes, so
  // the buffer does not need to grow.
  out.reserve(deflatedSize + 64);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  uint8_t header[13];
  for (int k = 0; k < 4; ++k) {
    header[k] = uint8_t(uint32_t(width) >> (24 - 8 * k));
    header[4 + k] = uint8_t(uint32_t(height) >> (24 - 8 * k));
  }
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering
  header[12] = 0;  // not interlaced
  PutChunk(out, "IHDR", header, sizeof header);
  PutChunk(out, "IDAT", deflated.data(), deflatedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace engine
