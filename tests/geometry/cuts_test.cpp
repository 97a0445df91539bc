// LinearCut and ComplexCut outlines, and their sharing of the stroke they were made on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "geometry/ComplexCut.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/LinearCut.h"
#include "geometry/Polygon2D.h"

namespace {

const double kR = std::sqrt(0.5);  // 0.7071068
const double kC = std::sqrt(3.0);  // 2 cos 30 degrees

TEST(LinearCut, OutlineOfAHorizontalStroke) {
  auto pair = std::make_shared<Pair2D>(Vector2D::New(0, 0), Vector2D::New(10, 0));
  const LinearCut cut = LinearCut::Create(pair, 1);
  auto points = cut.GetPointsList(1);
  geomtest::ExpectPoints(*points, {{-kR, -kR}, {-kR, kR}, {10 + kR, kR}, {10 + kR, -kR}}, 1e-7);
  EXPECT_TRUE(Polygon2D(points).IsClockwise());
  EXPECT_NE((*points)[0], pair->A);  // new points
}

TEST(LinearCut, SizeMultiplierAndTheSinglePointSquare) {
  auto pair = std::make_shared<Pair2D>(Vector2D::New(3, 4), Vector2D::New(3, 4));
  const LinearCut cut = LinearCut::Create(pair, 0.5f);
  // A equals B: direction 0, an axis-aligned square of half-side d / sqrt(2), d = 0.5 * 4.
  const double h = 2 * kR;
  geomtest::ExpectPoints(*cut.GetPointsList(4), {{3 + h, 4 + h}, {3 + h, 4 - h}, {3 - h, 4 - h}, {3 - h, 4 + h}},
                         1e-6);
}

TEST(LinearCut, FollowsLaterChangesOfItsPair) {
  auto pair = Pair2D::Zero();
  const LinearCut cut = LinearCut::Create(pair, 1);
  pair->B->Set(0, 10);   // a change of a point
  auto before = cut.GetPointsList();
  EXPECT_NEAR((*before)[2]->y, 10 + kR, 1e-7);
  pair->A = Vector2D::New(0, -10);  // a new point object for A
  auto after = cut.GetPointsList();
  EXPECT_NEAR((*after)[0]->y, -10 - kR, 1e-7);
}

TEST(LinearCut, MissingPairWarnsAndGivesNothing) {
  engine::LogCapture log;
  EXPECT_TRUE(LinearCut().GetPointsList(1)->empty());
  EXPECT_TRUE(log.Contains("Plexal: Linear Cut generation issue"));
}

TEST(ComplexCut, PointCountsAndMissingList) {
  struct Case {
    std::vector<std::pair<double, double>> stroke;
    size_t points;
  };
  const Case cases[] = {
      {{}, 0},
      {{{1, 1}}, 0},
      {{{0, 0}, {10, 0}}, 4},               // the two caps alone
      {{{0, 0}, {10, 0}, {10, 10}}, 6},     // + the middle vertex once per side
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 8},
  };
  for (const Case& c : cases) {
    auto list = std::make_shared<PointList>();
    for (auto [x, y] : c.stroke) list->push_back(Vector2D::New(x, y));
    EXPECT_EQ(ComplexCut::Create(list, 1).GetPointsList(1)->size(), c.points) << c.stroke.size() << " points";
  }
  engine::LogCapture log;
  EXPECT_TRUE(ComplexCut().GetPointsList(1)->empty());
  EXPECT_TRUE(log.Contains("Plexal: Complex Cut generation issue"));
}

TEST(ComplexCut, CapsOfAStraightStroke) {
  const ComplexCut cut = ComplexCut::Create(geomtest::Points({{0, 0}, {10, 0}}), 1);
  // End cap 2d*cos30 past the end, d to either side; then the start cap.
  geomtest::ExpectPoints(*cut.GetPointsList(1), {{10 + kC, -1}, {10 + kC, 1}, {-kC, 1}, {-kC, -1}}, 1e-6);
}

TEST(ComplexCut, MitredSidesOfATurningStroke) {
  const ComplexCut cut = ComplexCut::Create(geomtest::Points({{0, 0}, {10, 0}, {10, 10}}), 0.5f);
  // d = 0.5 * 2: right side corner outside the turn, left side inside it.
  auto points = cut.GetPointsList(2);
  geomtest::ExpectPoints(*points, {{11, -1}, {11, 10 + kC}, {9, 10 + kC}, {9, 1}, {-kC, 1}, {-kC, -1}}, 1e-5);
  EXPECT_FALSE(Polygon2D(points).IsClockwise());
}

TEST(ComplexCut, FollowsPointsAddedToItsList) {
  auto list = geomtest::Points({{0, 0}, {10, 0}});
  const ComplexCut cut = ComplexCut::Create(list, 1);
  EXPECT_EQ(cut.GetPointsList()->size(), 4u);
  list->push_back(Vector2D::New(10, 10));
  EXPECT_EQ(cut.GetPointsList()->size(), 6u);
}

}  // namespace
