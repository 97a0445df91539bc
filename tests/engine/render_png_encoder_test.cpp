// The fast PNG encoder: what it writes decodes (with full CRC and zlib checks) to the same
// texels at every size and level, upright.
#include <gtest/gtest.h>

#include <random>

#include "engine/render/ImageIO.h"
#include "engine/render/PngEncoder.h"

namespace engine {
namespace {

TEST(PngEncoder, EncodedPicturesDecodeToTheSameTexels) {
  struct Case {
    int width, height, level;
  };
  // One texel, odd sizes, a wide strip, the fastest and the smallest level.
  const Case cases[] = {{1, 1, kPngFastLevel}, {37, 23, kPngFastLevel}, {300, 2, kPngFastLevel}, {37, 23, 12}};
  std::mt19937 rng(4);
  for (const Case& c : cases) {
    Texture t(c.width, c.height);
    // Noise in the lower half, flat colour above, so both rows that compress and rows that
    // do not are in the stream.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        t.SetTexel(x, y, y < c.height / 2 ? Rgba8::Unpack(rng()) : Rgba8{10, 200, 30, 128});
    const std::vector<uint8_t> png = EncodePng(t, c.level);
    ASSERT_FALSE(png.empty());
    Texture decoded;
    ASSERT_TRUE(DecodeImageBytes(png, "encoded.png", decoded)) << c.width << "x" << c.height;
    ASSERT_EQ(decoded.width(), c.width);
    ASSERT_EQ(decoded.height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(decoded.GetTexel(x, y), t.GetTexel(x, y)) << c.width << "x" << c.height << " at " << x << "," << y;
  }
}

TEST(PngEncoder, NothingToEncodeGivesNoBytes) {
  EXPECT_TRUE(EncodePng(Texture()).empty());
  EXPECT_TRUE(EncodePng(nullptr, 4, 4).empty());
}

}  // namespace
}  // namespace engine
