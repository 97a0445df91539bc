// Thin strands left by erasing: lines one texel wide go, even joined to a big island; whatever
// is two texels thick stays; and a hair left standing on a destructible picture is gone after
// the erase that made it.
#include "DestructionFixture.h"
#include "destruction/ThinStrands.h"

using namespace engine;

namespace {

constexpr Rgba8 kStrandClear{0, 0, 0, 0};
constexpr Rgba8 kStrandPaint{200, 100, 50, 255};

void PaintStrand(Texture& t, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) t.SetTexel(i, j, kStrandPaint);
}

int Opaque(const Texture& t) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += t.GetTexel(x, y).a != 0;
  return n;
}

}  // namespace

TEST(ThinStrands, LinesOneTexelWideGoAndThickerShapesStay) {
  struct Case {
    const char* what;
    int x, y, w, h;  // painted beside a 10 x 10 block at (0, 0) on a 40 x 20 clear picture
    bool diagonal;   // painted from (x, y) one texel up and right at a time, w texels
    PixelRect area;
    int cleared;
  };
  const Case cases[] = {
      {"a strand of 20 joined to the block", 10, 5, 20, 1, false, {0, 0, 40, 20}, 20},
      {"a diagonal strand off the block's corner", 10, 10, 8, 1, true, {0, 0, 40, 20}, 8},
      {"a strand two texels thick", 10, 4, 20, 2, false, {0, 0, 40, 20}, 0},
      {"a strand outside the area looked at", 10, 5, 20, 1, false, {32, 0, 8, 20}, 0},
      {"a strand along the picture's edge", 15, 19, 25, 1, false, {0, 0, 40, 20}, 25},
      {"only the part of a strand inside the area", 10, 5, 20, 1, false, {20, 0, 20, 20}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture t(40, 20, kStrandClear);
    PaintStrand(t, 0, 0, 10, 10);
    if (c.diagonal)
      for (int k = 0; k < c.w; ++k) PaintStrand(t, c.x + k, c.y + k, 1, 1);
    else
      PaintStrand(t, c.x, c.y, c.w, c.h);
    const int before = Opaque(t);
    EXPECT_EQ(EraseThinStrands(t, c.area), c.cleared);
    EXPECT_EQ(Opaque(t), before - c.cleared);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(t.GetTexel(x, y), kStrandPaint) << "the block stays whole";
  }
}

class ThinStrandTest : public DestructionTest {};

TEST_F(ThinStrandTest, AHairLeftStandingByAnEraseIsGoneAfterIt) {
  // A 60 x 40 picture at 10 texels a unit; two erased boxes leave a wall one texel wide (column
  // 30) standing 20 texels high on the rest of the picture.
  SceneObject* o = MakeDestructible("Crate", SolidSprite(60, 40));
  auto* f = o->Get<Fracta>();
  f->split.enabled = true;
  Frame();
  f->DestroyByPolygon(LocalRectToWorld(*o, {-2.0f, 0.0f, 2.0f, 2.5f}));
  f->DestroyByPolygon(LocalRectToWorld(*o, {0.1f, 0.0f, 1.9f, 2.5f}));
  Frame();
  Frame();
  const Texture& t = *f->spriteRenderer->sprite->texture;
  // Columns 28 to 32 keep only the half under the boxes, the hair's column too; the columns
  // beside the boxes keep all their 40 texels.
  for (int x : {5, 28, 29, 30, 31, 32, 55}) {
    int opaque = 0;
    for (int y = 0; y < t.height(); ++y) opaque += t.GetTexel(x, y).a != 0;
    EXPECT_EQ(opaque, x == 5 || x == 55 ? 40 : 20) << "column " << x;
  }
}
