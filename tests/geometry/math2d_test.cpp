// Math2D: the quadrant point-in-polygon rule, segment intersection and polygon relations.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/GeometryTestHelpers.h"
#include "geometry/Math2D.h"

namespace {

using geomtest::Poly;
using geomtest::Square;

// Checks Math2D's point, segment and polygon predicates against tables worked out by hand, and the
// point test also against an independent crossing count. The table tests loop over a local Case
// array and put the case's name in the failure message, so a new situation needs only a new row.
// Boundary rows pin down which side of a rule an exact tie falls on. No state passes between
// tests, and the random one uses a fixed seed.
TEST(Math2DPointInPoly, QuadrantRuleOnVerticesEdgesAndInside) {
  // Counter-clockwise square (0,0)-(2,2). A coordinate equal to the test point's counts as
  // neither left nor below, so the top and right sides count as inside, the others not.
  auto square = Square(0, 0, 2);
  struct Case {
    double x, y;
    bool inside;
    const char* where;
  };
  const Case cases[] = {
      {1, 1, true, "interior"},   {3, 1, false, "outside right"}, {1, -1, false, "outside below"},
      {0, 0, false, "lower-left"}, {2, 0, false, "lower-right"},   {0, 2, false, "upper-left"},
      {2, 2, true, "upper-right"}, {1, 0, false, "bottom edge"},   {0, 1, false, "left edge"},
      {1, 2, true, "top edge"},    {2, 1, true, "right edge"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math2D::PointInPoly(Vector2D(c.x, c.y), *square), c.inside) << c.where;
    // The winding direction does not matter.
    auto reversed = Poly({{0, 2}, {2, 2}, {2, 0}, {0, 0}});
    EXPECT_EQ(Math2D::PointInPoly(Vector2D(c.x, c.y), *reversed), c.inside) << c.where << " (clockwise)";
  }
}

TEST(Math2DPointInPoly, FewerThanThreePointsIsNeverInside) {
  EXPECT_FALSE(Math2D::PointInPoly(Vector2D(0.5, 0), *Poly({{0, 0}, {1, 0}})));
  EXPECT_FALSE(Math2D::PointInPoly(Vector2D(0, 0), *Poly({{0, 0}})));
  EXPECT_FALSE(Math2D::PointInPoly(Vector2D(0, 0), Polygon2D()));
}

TEST(Math2DPointInPoly, QuadrantNumbers) {
  // Quadrants run counter-clockwise from the lower left. A coordinate equal to the axis goes to
  // the right or upper side, so the axis point itself is in 3.
  const Vector2D axis(1, 1);
  EXPECT_EQ(Math2D::GetQuad(axis, {0, 0}), 1);
  EXPECT_EQ(Math2D::GetQuad(axis, {1, 0}), 2);
  EXPECT_EQ(Math2D::GetQuad(axis, {1, 1}), 3);
  EXPECT_EQ(Math2D::GetQuad(axis, {0, 1}), 4);
}

// Even-odd crossing count, for points off the boundary.
bool CrossingInside(const Vector2D& p, const PointList& poly) {
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is included. An edge
  // counts if its ends lie on different sides of p.y, which also keeps level edges away from the
  // division. For (1, 1) in the square (0, 0)-(2, 2) only the side at x = 2 lies to the right: one
  // flip, inside.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2D &a = *poly[i], &b = *poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

TEST(Math2DPointInPoly, AgreesWithCrossingCountOnRandomStarPolygons) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  int disagreements = 0, insideCount = 0;
  for (int shape = 0; shape < 50; ++shape) {
    auto polygon = Polygon2D::New();
    const int n = 3 + shape % 20;
    for (int i = 0; i < n; ++i) {
      // The jitter covers 0.8 of a slot, so angles strictly rise and the outline stays simple.
      // Radii run from 0.3 to 2.3.
      const double a = (i + unit(rng) * 0.8) * 2 * M_PI / n, r = 0.3 + unit(rng) * 2;
      polygon->AddPoint(r * std::cos(a) + 0.37, r * std::sin(a) - 0.21);
    }
    for (int k = 0; k < 200; ++k) {
      const Vector2D p(unit(rng) * 5 - 2.5, unit(rng) * 5 - 2.5);
      const bool expected = CrossingInside(p, *polygon->pointsList);
      insideCount += expected;
      disagreements += Math2D::PointInPoly(p, *polygon) != expected;
    }
  }
  // Exact agreement is expected because random points practically never hit an edge, the one place
  // where the two rules may differ.
  EXPECT_EQ(disagreements, 0);
  // 500 is five percent of the 50 * 200 points tested.
  EXPECT_GT(insideCount, 500);  // the sample exercises both answers
}

Pair2D Seg(double ax, double ay, double bx, double by) { return Pair2D(Vector2D::New(ax, ay), Vector2D::New(bx, by)); }

TEST(Math2DIntersection, Thresholds) {
  struct Case {
    const char* name;
    Pair2D a, b;
    bool hit;
    double x, y;
  };
  // The cross product grows with the square of the size: the shape ten times larger has 5e-3, a
  // hundred times more, so the limit lies between the two. The row just past an end shows that a
  // gap of 1e-6 is already a miss.
  const Case cases[] = {
      {"crossing", Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), true, 1, 1},
      {"touching at ends", Seg(0, 0, 1, 0), Seg(1, 0, 1, 5), true, 1, 0},
      {"T on the interior", Seg(0, 0, 2, 0), Seg(1, 0, 1, 3), true, 1, 0},
      {"just past an end", Seg(0, 0, 1, 0), Seg(1.000001, -1, 1.000001, 1), false, 0, 0},
      {"parallel", Seg(0, 0, 1, 0), Seg(0, 1, 1, 1), false, 0, 0},
      {"collinear overlapping", Seg(0, 0, 2, 0), Seg(1, 0, 3, 0), false, 0, 0},
      // The parallel test is on the unnormalised cross product: short crossing segments
      // (|cross| = 5e-5) count as parallel, the same shape ten times larger does not.
      {"short crossing", Seg(0, 0, 0.005, 0.005), Seg(0, 0.005, 0.005, 0), false, 0, 0},
      {"short crossing x10", Seg(0, 0, 0.05, 0.05), Seg(0, 0.05, 0.05, 0), true, 0.025, 0.025},
  };
  for (const Case& c : cases) {
    auto point = Math2D::GetPointLineIntersectLine(c.a, c.b);
    EXPECT_EQ(point != nullptr, c.hit) << c.name;
    EXPECT_EQ(Math2D::LineIntersectLine(c.a, c.b), c.hit) << c.name;
    if (point && c.hit) {
      EXPECT_NEAR(point->x, c.x, 1e-12) << c.name;
      EXPECT_NEAR(point->y, c.y, 1e-12) << c.name;
    }
  }
}

TEST(Math2DRelations, CollisionAndContainment) {
  auto big = Square(0, 0, 10);
  auto small = Square(2, 2, 1);
  auto crossing = Square(9, 9, 3);
  auto far = Square(20, 20, 1);
  struct Case {
    const char* name;
    Polygon2DPtr a, b;
    bool intersect, bInA, collide;
  };
  // bInA asks whether b lies within a, so swapping the inside pair turns it false while collide
  // stays true. The crossing squares meet at (10, 9) and (9, 10). For identical squares the
  // matching sides are collinear and do not count; the hits come from perpendicular sides meeting
  // at the corners.
  const Case cases[] = {
      {"inside", big, small, false, true, true},
      {"outside in", small, big, false, false, true},
      {"crossing", big, crossing, true, false, true},
      {"apart", big, far, false, false, false},
      {"identical squares touch at their corners", Square(0, 0, 1), Square(0, 0, 1), true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math2D::PolyIntersectPoly(*c.a, *c.b), c.intersect) << c.name;
    EXPECT_EQ(Math2D::PolyInPoly(*c.a, *c.b), c.bInA) << c.name;
    EXPECT_EQ(Math2D::PolyCollidePoly(*c.a, *c.b), c.collide) << c.name;
    EXPECT_EQ(Math2D::PolyCollidePoly(*c.b, *c.a), c.collide) << c.name << " (swapped)";
  }
  // Two flat outlines lying along the same line only overlap collinearly: no intersection.
  EXPECT_FALSE(Math2D::PolyIntersectPoly(*Poly({{0, 0}, {2, 0}}), *Poly({{1, 0}, {3, 0}})));
  EXPECT_FALSE(Math2D::PolyCollidePoly(Polygon2D(), *big));
}

TEST(Math2DRelations, ContainmentWithHoles) {
  auto withHole = Square(0, 0, 10);
  auto hole = Square(4, 4, 2);
  withHole->AddHole(hole);
  struct Case {
    const char* name;
    Polygon2DPtr poly;
    bool inside;
  };
  // The hole spans 4 to 6 both ways, so the square from 5 to 8 crosses its outline at (6, 5) and
  // (5, 6).
  const Case cases[] = {
      {"in the solid part", Square(1, 1, 1), true},
      {"crossing the hole's outline", Square(5, 5, 3), false},
      {"wholly inside the hole", Square(4.5, 4.5, 0.5), true},  // counts as inside
      {"crossing the outline", Square(9, 9, 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(withHole->PolyInPoly(*c.poly), c.inside) << c.name;

  // The member PointInPoly leaves holes out, while the Math2D function sees the outline alone, so
  // (5, 5) is outside for one and inside for the other.
  EXPECT_TRUE(withHole->PointInPoly(Vector2D(1, 1)));
  EXPECT_FALSE(withHole->PointInPoly(Vector2D(5, 5)));
  EXPECT_EQ(withHole->PointInHole(Vector2D(5, 5)), hole);
  EXPECT_EQ(withHole->PointInHole(Vector2D(1, 1)), nullptr);
  EXPECT_TRUE(Math2D::PointInPoly(Vector2D(5, 5), *withHole));  // the outline alone
}

Polygon2DPtr PolyOf(const std::vector<std::pair<double, double>>& xy) {
  auto p = Polygon2D::New();
  for (const auto& [x, y] : xy) p->AddPoint(x, y);
  return p;
}

// Long outlines take a faster path for the containment of many points; it must give what
// the quadrant rule gives point by point, also for points on the outline's corners and edges
// and on the lines through its corners (every coordinate on a grid of halves).
TEST(Math2DRelations, ContainmentInALongOutlineAgreesWithThePointByPointRule) {
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> half(-40, 40);
  for (int round = 0; round < 40; ++round) {
    // A wobbly star of 64 to 400 corners on the half grid, clockwise or not.
    const int n = 64 + int(rng() % 337);
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < n; ++i) {
      const double angle = 2 * 3.14159265358979 * i / n * (round % 2 ? 1 : -1);
      const double radius = 12 + (rng() % 16);
      corners.push_back({std::round(radius * std::cos(angle) * 2) / 2, std::round(radius * std::sin(angle) * 2) / 2});
    }
    auto outline = PolyOf(corners);
    for (int t = 0; t < 60; ++t) {
      // A small triangle, often with a corner on one of the outline's corners.
      std::vector<std::pair<double, double>> tri;
      for (int k = 0; k < 3; ++k) {
        if (rng() % 3 == 0) {
          tri.push_back(corners[rng() % corners.size()]);
        } else {
          tri.push_back({half(rng) / 2.0, half(rng) / 2.0});
        }
      }
      auto inner = PolyOf(tri);
      bool expected = true;
      for (const auto& p : *inner->pointsList) expected = expected && Math2D::PointInPoly(*p, *outline);
      expected = expected && !Math2D::PolyIntersectPoly(*outline, *inner);
      ASSERT_EQ(Math2D::PolyInPoly(*outline, *inner), expected) << "round " << round << ", triangle " << t;
    }
  }
}

TEST(Math2DBounds, PairBounds) {
  // The ends are mixed on purpose: the lowest x comes from B and the lowest y from A, so neither
  // end is the corner of the result. The width is 3 - (-2) = 5.
  const engine::Rect r = Math2D::GetBounds(Seg(3, -1, -2, 4));
  EXPECT_EQ(r.x, -2);
  EXPECT_EQ(r.y, -1);
  EXPECT_EQ(r.width, 5);
  EXPECT_EQ(r.height, 5);
}

}  // namespace
