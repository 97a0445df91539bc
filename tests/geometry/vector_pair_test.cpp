// Points, segments and vertex triples: arithmetic, directions and the edge lists.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/DoublePair2D.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/Pair2D.h"
#include "geometry/Vector2D.h"

namespace {

// Tests the small types under the polygon code. Points are held through shared pointers, so Inc,
// Dec, Push and Set on one show in every pair and list that holds it, while Copy gives an
// independent object. Pair2D::GetList turns a point list into edges and DoublePair2D::GetList into
// triples of previous, current and next point; both return the list's own point objects. In this
// first test x runs 1 + 1 - 0.5 + 2 = 3.5 and y runs 2 + 1 - 0.5 + 1.5 = 4.
TEST(Vector2D, InPlaceChangesAreSeenByEveryHolder) {
  auto p = Vector2D::New(1, 2);
  Pair2D pair(p, Vector2D::Zero());
  auto list = std::make_shared<PointList>(PointList{p});
  p->Inc(1, 1);
  p->Dec(Vector2D(0.5, 0.5));
  p->Push(0, 2);                          // +x by 2
  p->Push(M_PI / 2, 3, {2.0f, 0.5f});    // +y by 3 * 0.5
  EXPECT_NEAR(pair.A->x, 3.5, 1e-12);
  EXPECT_NEAR((*list)[0]->y, 4.0, 1e-12);

  auto copy = p->Copy();
  copy->Set(9, 9);
  EXPECT_NEAR(p->x, 3.5, 1e-12);  // a copy is a new object
  p->Set(*copy);
  EXPECT_EQ(p->x, 9);
  EXPECT_NE(p.get(), copy.get());
}

TEST(Vector2D, DirectionsDistanceAndConversions) {
  const Vector2D a(1, 1), b(0, 0);
  EXPECT_NEAR(Vector2D::Atan2(a, b), M_PI / 4, 1e-12);  // from b to a
  // Swapping the arguments turns the direction round by 180 degrees: 45 becomes -135.
  EXPECT_NEAR(Vector2D::Atan2(b, a), -3 * M_PI / 4, 1e-12);
  EXPECT_NEAR(Vector2D::Atan2(engine::Vec2{0, 2}, engine::Vec2{0, 1}), M_PI / 2, 1e-7);
  EXPECT_NEAR(Vector2D::VecToRot({-1, 0}), M_PI, 1e-7);
  EXPECT_NEAR(Vector2D::Distance(Vector2D(3, 0), Vector2D(0, 4)), 5.0, 1e-12);
  auto unit = Vector2D::RotToVec(M_PI / 2);
  EXPECT_NEAR(unit->x, 0, 1e-12);
  EXPECT_NEAR(unit->y, 1, 1e-12);
  const Vector2D sum = Vector2D(1, 2) + Vector2D(3, 4);
  EXPECT_EQ(sum.x, 4);
  EXPECT_EQ(sum.y, 6);
  const Vector2D precise(0.1, 1e-30);
  // Narrows to float, so the result equals 0.1f and not the stored double.
  EXPECT_EQ(precise.ToVector2().x, 0.1f);
  EXPECT_EQ(precise.ToVector3(5).z, 5.0f);
}

TEST(Pair2D, GetListConnectedAndOpen) {
  struct Case {
    int points;
    bool connect;
    std::vector<std::pair<int, int>> edges;  // point indices
  };
  const std::vector<Case> cases = {
      {0, true, {}},
      {0, false, {}},
      {1, true, {{0, 0}}},
      {1, false, {}},
      {3, true, {{2, 0}, {0, 1}, {1, 2}}},
      {3, false, {{0, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    PointList list;
    for (int i = 0; i < c.points; ++i) list.push_back(Vector2D::New(i, 0));
    // When connected, the closing edge from the last point to the first comes at the front, so n
    // points give n edges. Open lists give n - 1.
    const auto pairs = Pair2D::GetList(list, c.connect);
    ASSERT_EQ(pairs.size(), c.edges.size()) << c.points << " points, connect " << c.connect;
    for (size_t i = 0; i < pairs.size(); ++i) {
      // For a single connected point both ends are the same object, an edge of zero length that
      // users of the list must tolerate.
      EXPECT_EQ(pairs[i].A, list[c.edges[i].first]);  // the list's own point objects
      EXPECT_EQ(pairs[i].B, list[c.edges[i].second]);
    }
  }
}

TEST(DoublePair2D, GetListAlwaysWrapsAround) {
  PointList list{Vector2D::New(0, 0), Vector2D::New(1, 0), Vector2D::New(1, 1)};
  for (bool connect : {true, false}) {
    // The connect flag makes no difference here. Three points give three triples, the first being
    // points 2, 0, 1.
    const auto triples = DoublePair2D::GetList(list, connect);
    ASSERT_EQ(triples.size(), 3u);
    EXPECT_EQ(triples[0].A, list[2]);
    EXPECT_EQ(triples[0].B, list[0]);
    EXPECT_EQ(triples[0].C, list[1]);
    EXPECT_EQ(triples[2].A, list[1]);
    EXPECT_EQ(triples[2].C, list[0]);
  }
}

TEST(DoublePair2D, RepeatedPointObjectTakesNeighboursOfFirstOccurrence) {
  auto shared = Vector2D::New(5, 5);
  PointList list{shared, Vector2D::New(1, 0), Vector2D::New(2, 0), shared, Vector2D::New(3, 0)};
  const auto triples = DoublePair2D::GetList(list);
  ASSERT_EQ(triples.size(), 5u);
  EXPECT_EQ(triples[3].B, shared);
  // Neighbours are looked up by the point's first position in the list. Going by position 3 would
  // have given list[2] and list[4].
  EXPECT_EQ(triples[3].A, list[4]);  // neighbours of position 0, not of position 3
  EXPECT_EQ(triples[3].C, list[1]);

  // The same rule on a list long enough to use the indexed search.
  PointList longList;
  for (int i = 0; i < 40; ++i) longList.push_back(Vector2D::New(i, 0));
  longList.push_back(longList[7]);
  const auto longTriples = DoublePair2D::GetList(longList);
  // The last entry repeats the point at position 7, so its neighbours are 6 and 8, not 39 and 0.
  // Both ways of searching must agree on this.
  EXPECT_EQ(longTriples.back().A, longList[6]);
  EXPECT_EQ(longTriples.back().C, longList[8]);
}

}  // namespace
