#include <gtest/gtest.h>

#include <cstdlib>

#include "scenery/ImageHelper.h"

using engine::Rgba8;
using engine::Texture;

namespace {

// Pixel (x, y) gets a colour that names it.
Rgba8 Mark(int x, int y) { return Rgba8{uint8_t(x + 1), uint8_t(y + 1), 7, 255}; }

std::vector<Rgba8> Marked(int w, int h) {
  std::vector<Rgba8> p(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = Mark(x, y);
  return p;
}

TEST(ImageHelperTest, ResizeCanvasKeepsTheOldImageCentred) {
  struct Case {
    int oldSize, newSize;
    int firstKept;  // first source row and column that lands on the canvas
    int shift;      // canvas index of that first kept pixel
  };
  // 5 -> 2: the shift of -3 / 2 truncates toward zero to -1, so source row 1 comes first.
  for (Case c : {Case{4, 6, 0, 1}, Case{5, 3, 1, 0}, Case{4, 4, 0, 0}, Case{3, 6, 0, 1}, Case{5, 2, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.oldSize << " -> " << c.newSize);
    auto out = ImageHelper::ResizeCanvas(Marked(c.oldSize, c.oldSize), c.oldSize, c.oldSize, c.newSize, c.newSize);
    ASSERT_EQ(out.size(), size_t(c.newSize * c.newSize));
    for (int y = 0; y < c.newSize; ++y)
      for (int x = 0; x < c.newSize; ++x) {
        int sx = x - c.shift + c.firstKept, sy = y - c.shift + c.firstKept;
        Rgba8 want = (sx >= 0 && sx < c.oldSize && sy >= 0 && sy < c.oldSize && x >= c.shift && y >= c.shift)
                           ? Mark(sx, sy)
                           : Rgba8{0, 0, 0, 0};
        EXPECT_EQ(out[size_t(y * c.newSize + x)], want) << x << "," << y;
      }
  }
}

TEST(ImageHelperTest, ResizeCanvasOfATextureResizesItAndReturnsItsPixels) {
  Texture t(4, 4);
  t.SetTexels(Marked(4, 4));
  auto before = t.Version();
  auto pixels = ImageHelper::ResizeCanvas(t, 6, 6);
  EXPECT_EQ(t.width(), 6);
  EXPECT_EQ(t.height(), 6);
  EXPECT_EQ(t.GetTexels(), pixels);
  EXPECT_EQ(t.GetTexel(1, 1), Mark(0, 0));
  EXPECT_EQ(t.GetTexel(0, 0), (Rgba8{0, 0, 0, 0}));
  EXPECT_GT(t.Version(), before);
}

TEST(ImageHelperTest, CopyAndRotation) {
  Texture t(5, 3);
  t.SetTexels(Marked(5, 3));
  auto copy = ImageHelper::CopyTexture(t);
  EXPECT_EQ(copy->GetTexels(), t.GetTexels());
  EXPECT_NE(copy.get(), &t);

  EXPECT_EQ(ImageHelper::RotateImage(t, 0)->GetTexels(), t.GetTexels());

  // A square turned a quarter counter-clockwise: output (x, y) samples near source
  // (hw + dy, hh - dx); single-precision trigonometry and truncation toward zero may land
  // one texel lower.
  Texture sq(7, 7);
  sq.SetTexels(Marked(7, 7));
  auto turned = ImageHelper::RotateImage(sq, 90);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      Rgba8 got = turned->GetTexel(x, y);
      if (got.a == 0) continue;  // rotated in from outside
      int sx = got.r - 1, sy = got.g - 1;
      EXPECT_LE(std::abs(sx - (3 + (y - 3))), 1) << x << "," << y;
      EXPECT_LE(std::abs(sy - (3 - (x - 3))), 1) << x << "," << y;
    }
  EXPECT_EQ(turned->GetTexel(3, 3), Mark(3, 3));

  // A wide picture turned a quarter: corners come from outside and stay transparent.
  auto wide = ImageHelper::RotateImage(t, 90);
  EXPECT_EQ(wide->GetTexel(0, 0), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(wide->GetTexel(2, 1), Mark(2, 1));  // the centre stays
}

}  // namespace
