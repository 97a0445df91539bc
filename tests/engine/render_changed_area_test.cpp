// A picture's record of where it changed: every way of writing pixels reports a rectangle
// that holds every texel it changed, readers at different points each get what changed since
// their own last look, and an answer is never smaller than the truth.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"
#include "support/ChangedTexels.h"

using namespace engine;

namespace {

TEST(ChangedArea, EveryWriteReportsARectangleHoldingWhatItChanged) {
  auto source = std::make_shared<Texture>(8, 8, Rgba8{9, 9, 9, 255});
  struct Case {
    const char* name;
    std::function<void(Texture&)> write;
    PixelRect expected;  // the rectangle reported (within the 100 x 60 picture)
  };
  const RasterVertex a{{20.5f, 10.25f}, {0, 0}, Color::White()}, b{{40.75f, 12}, {1, 0}, Color::White()},
      c{{30, 30.5f}, {1, 1}, Color::White()};
  const Case cases[] = {
      {"one pixel", [](Texture& t) { t.SetTexel(7, 3, Rgba8{1, 2, 3, 4}); }, {7, 3, 1, 1}},
      {"one row through its pointer", [](Texture& t) { t.Row(5)[2] = 0xFFu; }, {0, 5, 100, 1}},
      {"a copied block", [&](Texture& t) { CopyPixels(*source, {2, 2, 4, 3}, t, 60, 40); }, {60, 40, 4, 3}},
      {"a copy clipped at the edge", [&](Texture& t) { CopyPixels(*source, source->Bounds(), t, 96, 57); },
       {96, 57, 4, 3}},
      {"a triangle", [&](Texture& t) { Rasterizer(t).DrawTriangle(a, b, c, DrawState{}); }, {20, 9, 21, 22}},
      {"a clear inside the scissor",
       [](Texture& t) {
         Rasterizer r(t);
         r.SetScissor({10, 20, 30, 5});
         r.Clear(Rgba8{4, 5, 6, 7});
       },
       {10, 20, 30, 5}},
      {"every pixel at once", [](Texture& t) { t.Fill(Rgba8{1, 1, 1, 1}); }, {0, 0, 100, 60}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Texture t(100, 60, Rgba8{50, 60, 70, 255});
    const uint64_t seen = t.ChangeCount();
    const std::vector<Rgba8> before = t.GetTexels();
    k.write(t);
    EXPECT_GT(t.ChangeCount(), seen);
    const PixelRect reported = t.ChangedSince(seen);
    EXPECT_TRUE(Holds(reported, ChangedTexels(before, t)));
    EXPECT_EQ(reported, k.expected);
    EXPECT_TRUE(t.ChangedSince(t.ChangeCount()).Empty()) << "nothing changed since the last change";
  }
}

TEST(ChangedArea, ReadersAtDifferentPointsEachGetTheirOwnAnswer) {
  Texture t(200, 100);
  const uint64_t first = t.ChangeCount();
  t.SetTexel(10, 10, Rgba8{1, 0, 0, 1});
  const uint64_t second = t.ChangeCount();
  t.SetTexel(150, 80, Rgba8{1, 0, 0, 1});
  EXPECT_EQ(t.ChangedSince(first), (PixelRect{10, 10, 141, 71}));
  EXPECT_EQ(t.ChangedSince(second), (PixelRect{150, 80, 1, 1}));

  // Far more separate changes than the record keeps: older ones merge, and a reader from
  // before them all still gets a rectangle holding every one.
  const uint64_t beforeMany = t.ChangeCount();
  PixelRect written;
  for (int i = 0; i < 40; ++i) {
    t.SetTexel(5 * i, (i * 7) % 90, Rgba8{2, 0, 0, 1});
    written = UnionOf(written, {5 * i, (i * 7) % 90, 1, 1});
  }
  const uint64_t beforeLast = t.ChangeCount() - 1;
  EXPECT_TRUE(Holds(t.ChangedSince(beforeMany), written));
  EXPECT_EQ(t.ChangedSince(beforeLast), (PixelRect{195, (39 * 7) % 90, 1, 1}));
  EXPECT_TRUE(Holds(t.ChangedSince(first), UnionOf(written, {10, 10, 141, 71})));
}

TEST(ChangedArea, ASmallChangeRightAfterALargeOneIsAnsweredAlone) {
  // A reader who saw the whole picture redrawn then asks about a hole cut next to it.
  Texture t(300, 200);
  t.Fill(Rgba8{1, 2, 3, 255});
  const uint64_t uploaded = t.ChangeCount();
  CopyPixels(t, {10, 10, 20, 15}, t, 40, 50);
  EXPECT_EQ(t.ChangedSince(uploaded), (PixelRect{40, 50, 20, 15}));
  // Rows written one by one, more of them than the log keeps, still answer as their band.
  const uint64_t beforeRows = t.ChangeCount();
  for (int y = 100; y < 160; ++y) t.Row(y)[0] = 0;
  EXPECT_EQ(t.ChangedSince(beforeRows), (PixelRect{0, 100, 300, 60}));
  EXPECT_TRUE(Holds(t.ChangedSince(uploaded), {0, 50, 300, 110}));
}

TEST(ChangedArea, ANewSizeMeansEverythingChanged) {
  Texture t(30, 20);
  const uint64_t seen = t.ChangeCount();
  t.Resize(40, 10);
  EXPECT_EQ(t.ChangedSince(seen), (PixelRect{0, 0, 40, 10}));
  const uint64_t resized = t.ChangeCount();
  t.SetTexel(1, 2, Rgba8{});
  EXPECT_EQ(t.ChangedSince(resized), (PixelRect{1, 2, 1, 1}));
}

}  // namespace
