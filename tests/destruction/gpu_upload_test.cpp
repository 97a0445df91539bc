// A hole cut into a destructible picture reaches the GPU as the rectangle it changed, not as
// the whole picture.
#include <gtest/gtest.h>

#include "DestructionFixture.h"
#include "support/ChangedTexels.h"
#include "support/OffscreenGpu.h"

using namespace engine;

namespace {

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
  const PixelRect erased = ChangedTexels(before, shown);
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
