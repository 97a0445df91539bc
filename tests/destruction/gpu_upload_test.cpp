// A hole cut into a destructible picture reaches the GPU as the rectangle it changed, not as
// the whole picture.
#include <gtest/gtest.h>

#include "DestructionFixture.h"
#include "support/OffscreenGpu.h"

using namespace engine;

namespace {

PixelRect DifferingTexels(const std::vector<Rgba8>& before, const Texture& after) {
  int x0 = after.width(), y0 = after.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before[size_t(y) * size_t(after.width()) + size_t(x)] != after.GetTexel(x, y)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool Holds(const PixelRect& outer, const PixelRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
}

TEST_F(DestructionTest, AHoleUploadsOnlyTheRectangleItChanged) {
  REQUIRE_OFFSCREEN_GPU();
  gl::GlTextures& gpu = OffscreenGpu::Get().backend().textures();
  constexpr int kWidth = 400, kHeight = 200;  // texels, at 10 a unit
  SceneObject* o = MakeDestructible("Ground", SolidSprite(kWidth, kHeight));
  Frame();
  Fracta* f = o->Get<Fracta>();
  const Texture& shown = *f->spriteRenderer->sprite->texture;
  gpu.Use(shown);
  const gl::GlTextures::Uploads first = gpu.uploads();

  const std::vector<Rgba8> before = shown.GetTexels();
  // 2 x 1.5 units: 20 x 15 texels.
  f->DestroyByPolygon(WorldRect({3, -2, 2, 1.5f}));
  Frame();
  ASSERT_EQ(&shown, f->spriteRenderer->sprite->texture.get()) << "the hole is cut into the same picture";
  const PixelRect erased = DifferingTexels(before, shown);
  ASSERT_EQ(erased.width * erased.height, 20 * 15) << "the hole is in the picture";
  gpu.Use(shown);
  const gl::GlTextures::Uploads after = gpu.uploads();

  EXPECT_EQ(after.wholePictures, first.wholePictures) << "no whole upload for a hole";
  EXPECT_EQ(after.rectangles, first.rectangles + 1);
  EXPECT_TRUE(Holds(after.lastRectangle, erased)) << "the upload covers every changed texel";
  // The changed rectangle is the hole's box with a few texels of margin.
  constexpr int kMargin = 3;
  const uint64_t bytes = after.bytes - first.bytes;
  EXPECT_LE(bytes, uint64_t(erased.width + 2 * kMargin) * uint64_t(erased.height + 2 * kMargin) * 4);
  EXPECT_LT(bytes * 100, uint64_t(kWidth) * kHeight * 4) << "under 1% of the picture";

  // Nothing changed: nothing is sent.
  Frame();
  gpu.Use(shown);
  EXPECT_EQ(gpu.uploads().bytes, after.bytes);
}

}  // namespace
