// Loose texels left by erasing: islands of a few opaque texels go, anything larger or joined to a
// larger island stays; and the pieces of a split object carry no loose dots.
#include <set>

#include "DestructionFixture.h"
#include "destruction/LooseTexels.h"

using namespace engine;

namespace {

constexpr Rgba8 kLooseTexelClear{0, 0, 0, 0};

// Sizes of the eight-connected islands of opaque texels.
std::multiset<int> IslandSizesOf(const Texture& t) {
  std::vector<uint8_t> seen(size_t(t.width()) * size_t(t.height()), 0);
  std::multiset<int> sizes;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      if (seen[size_t(y * t.width() + x)] || !t.GetTexel(x, y).a) continue;
      int n = 0;
      std::vector<std::pair<int, int>> stack{{x, y}};
      seen[size_t(y * t.width() + x)] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++n;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= t.width() || ny >= t.height()) continue;
            if (seen[size_t(ny * t.width() + nx)] || !t.GetTexel(nx, ny).a) continue;
            seen[size_t(ny * t.width() + nx)] = 1;
            stack.push_back({nx, ny});
          }
      }
      sizes.insert(n);
    }
  return sizes;
}

void PaintTexels(Texture& t, int x, int y, int w, int h, Rgba8 c = {200, 100, 50, 255}) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) t.SetTexel(i, j, c);
}

}  // namespace

TEST(LooseTexels, IslandsUnderTheLeastSizeGoAndOthersStay) {
  struct Case {
    const char* what;
    int x, y, w, h;      // the island, on a 40 x 20 clear picture beside a 10 x 10 block at (0, 0)
    Rgba8 colour;
    PixelRect area;      // where to look
    int clearedTexels;
  };
  const Case cases[] = {
      {"a single texel", 30, 10, 1, 1, {200, 100, 50, 255}, {0, 0, 40, 20}, 1},
      {"a faint single texel", 30, 10, 1, 1, {200, 100, 50, 1}, {0, 0, 40, 20}, 1},
      {"15 texels in a row", 20, 15, 15, 1, {200, 100, 50, 255}, {0, 0, 40, 20}, 15},
      {"16 texels in a row", 20, 15, 16, 1, {200, 100, 50, 255}, {0, 0, 40, 20}, 0},
      {"a texel touching the block's corner", 10, 10, 1, 1, {200, 100, 50, 255}, {0, 0, 40, 20}, 0},
      {"a loose texel outside the area looked at", 30, 10, 1, 1, {200, 100, 50, 255}, {0, 0, 12, 12}, 0},
      {"a loose texel on the picture's edge", 39, 19, 1, 1, {200, 100, 50, 255}, {36, 16, 4, 4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture t(40, 20, kLooseTexelClear);
    PaintTexels(t, 0, 0, 10, 10);
    PaintTexels(t, c.x, c.y, c.w, c.h, c.colour);
    EXPECT_EQ(EraseLooseTexels(t, c.area, 16), c.clearedTexels);
    EXPECT_EQ(t.GetTexel(5, 5).a, 255) << "the block stays";
    EXPECT_EQ(t.GetTexel(c.x, c.y).a == 0, c.clearedTexels > 0);
  }
}

TEST(LooseTexels, AnIslandBigOnlyBeyondTheAreaStays) {
  // A one-texel line of 30 texels, of which the area sees only the end.
  Texture t(40, 20, kLooseTexelClear);
  PaintTexels(t, 5, 10, 30, 1);
  EXPECT_EQ(EraseLooseTexels(t, {33, 8, 4, 4}, 16), 0);
  EXPECT_EQ(t.GetTexel(34, 10).a, 255);
}

class LooseTexelTest : public DestructionTest {};

// A slanted cut through a picture traced with a tolerance: each piece erases its sibling's
// outline and would keep the sibling's fringe along the cut as loose dots.
TEST_F(LooseTexelTest, ThePiecesOfASlantedCutCarryNoLooseDots) {
  SceneObject* o = MakeDestructible("Crate", SolidSprite(60, 40));
  auto* f = o->Get<Fracta>();
  f->split.enabled = true;
  Frame();
  auto band = Polygon2D::New();
  band->AddPoint(-3.5, -1.3);
  band->AddPoint(-3.5, -1.0);
  band->AddPoint(3.5, 1.6);
  band->AddPoint(3.5, 1.3);
  f->DestroyByPolygon(band);
  Frame();
  std::vector<Fracta*> pieces;
  for (Fracta* p : Fracta::GetList())
    if (p->object().name.rfind("Crate (", 0) == 0 && p->object().alive()) pieces.push_back(p);
  ASSERT_EQ(pieces.size(), 2u);
  Frame();
  for (Fracta* p : pieces) {
    ASSERT_TRUE(p->initialized);
    const std::multiset<int> islands = IslandSizesOf(*p->spriteRenderer->sprite->texture);
    ASSERT_FALSE(islands.empty());
    EXPECT_EQ(islands.size(), 1u) << p->object().name << ": one island, smallest " << *islands.begin();
    EXPECT_GE(*islands.begin(), 16) << p->object().name;
  }
}
