// Loose texels left by erasing: islands of a few opaque texels go, anything larger or joined to a
// larger island stays; and the pieces of a split object carry no loose dots.
#include <random>
#include <set>

#include "DestructionFixture.h"
#include "destruction/LooseTexels.h"

using namespace engine;

namespace {

constexpr Rgba8 kLooseTexelClear{0, 0, 0, 0};

// The eight-connected island of every opaque texel (-1 for transparent ones), numbered from 0.
std::vector<int> IslandLabelsOf(const Texture& t, std::vector<int>* sizes = nullptr) {
  std::vector<int> label(size_t(t.width()) * size_t(t.height()), -1);
  int islands = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      if (label[size_t(y * t.width() + x)] >= 0 || !t.GetTexel(x, y).a) continue;
      int n = 0;
      std::vector<std::pair<int, int>> stack{{x, y}};
      label[size_t(y * t.width() + x)] = islands;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++n;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= t.width() || ny >= t.height()) continue;
            if (label[size_t(ny * t.width() + nx)] >= 0 || !t.GetTexel(nx, ny).a) continue;
            label[size_t(ny * t.width() + nx)] = islands;
            stack.push_back({nx, ny});
          }
      }
      if (sizes) sizes->push_back(n);
      ++islands;
    }
  return label;
}

// Sizes of the eight-connected islands of opaque texels.
std::multiset<int> IslandSizesOf(const Texture& t) {
  std::vector<int> sizes;
  IslandLabelsOf(t, &sizes);
  return {sizes.begin(), sizes.end()};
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

// On pictures of random dots, lines and blobs, in random areas (some on the picture's
// edges): exactly the islands under the least size that have a texel in the area go.
TEST(LooseTexels, ClearsExactlyTheSmallIslandsThatMeetTheArea) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const int w = 30 + int(rng() % 70), h = 20 + int(rng() % 50);
    Texture t(w, h, kLooseTexelClear);
    for (int k = int(rng() % 40); k > 0; --k) {
      const int x = int(rng() % unsigned(w)), y = int(rng() % unsigned(h));
      PaintTexels(t, x, y, std::min(1 + int(rng() % 12), w - x), std::min(1 + int(rng() % 4), h - y));
    }
    const int ax = int(rng() % unsigned(w)), ay = int(rng() % unsigned(h));
    const PixelRect area{ax, ay, 1 + int(rng() % unsigned(w - ax)), 1 + int(rng() % unsigned(h - ay))};
    std::vector<int> sizes;
    const std::vector<int> label = IslandLabelsOf(t, &sizes);
    std::vector<bool> meets(sizes.size(), false);
    int expected = 0;
    for (int y = area.y; y < area.yMax(); ++y)
      for (int x = area.x; x < area.xMax(); ++x)
        if (const int l = label[size_t(y * w + x)]; l >= 0 && !meets[size_t(l)]) {
          meets[size_t(l)] = true;
          if (sizes[size_t(l)] < 16) expected += sizes[size_t(l)];
        }
    const std::vector<Rgba8> before = t.GetTexels();
    ASSERT_EQ(EraseLooseTexels(t, area, 16), expected) << "round " << round;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int l = label[size_t(y * w + x)];
        const bool goes = l >= 0 && meets[size_t(l)] && sizes[size_t(l)] < 16;
        ASSERT_EQ(t.GetTexel(x, y), goes ? kLooseTexelClear : before[size_t(y * w + x)])
            << "round " << round << " texel " << x << ", " << y;
      }
  }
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
