// Polygon2D shapes, orientation, area, bounds and construction sharing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/Polygon2D.h"

namespace {

using geomtest::CircleCountGuard;
using geomtest::Poly;
using Shape = Polygon2D::PolygonType;

// Builds Polygon2D outlines through the factories and constructors and checks vertex counts,
// coordinates, winding, area and bounds. AngleOf gives a vertex's direction in degrees between
// -180 and 180, which is how the shape table states where each outline starts. The circle tests
// write to the static defaultCircleVerticesCount that Create reads, so each of them declares a
// CircleCountGuard before its first write. The last test settles ownership: a list passed in is
// adopted, while a copied polygon gets new lists on the same point objects.
double AngleOf(const Vector2D& p) { return std::atan2(p.y, p.x) * 180.0 / M_PI; }

TEST(Polygon2DCreate, ShapesHaveTheirPointCountsAndFirstVertex) {
  CircleCountGuard guard;
  struct Case {
    Shape type;
    int circleCount;
    size_t points;
    double firstAngle;  // degrees
  };
  const Case cases[] = {
      {Shape::Rectangle, 25, 4, -135},
      {Shape::Circle, 25, 26, 0},  // the float loop ends just below 360 degrees
      {Shape::Circle, 15, 15, 0},
      {Shape::Circle, 4, 4, 0},
      {Shape::Pentagon, 25, 5, 90},
      {Shape::Hexagon, 25, 6, 1},  // first vertex at 1 degree
      {Shape::Octagon, 25, 9, 1},  // nine vertices, 40 degrees apart
  };
  for (const Case& c : cases) {
    // The count is read from the static while Create runs, so it must be set first. It shapes the
    // circle rows: counts of 25, 15 and 4 give 26, 15 and 4 points.
    Polygon2D::defaultCircleVerticesCount = c.circleCount;
    auto polygon = Polygon2D::Create(c.type, 2.0f);
    // An assertion that stops the test, because front() on an empty list in the next check would
    // be undefined.
    ASSERT_EQ(polygon->pointsList->size(), c.points) << int(c.type) << " with count " << c.circleCount;
    EXPECT_NEAR(AngleOf(*polygon->pointsList->front()), c.firstAngle, 1e-4);
    EXPECT_FALSE(polygon->IsClockwise()) << int(c.type);
    for (const auto& p : *polygon->pointsList) {
      const double radius = std::hypot(p->x, p->y);
      // The rectangle takes the size as a half extent on both axes, so its corners sit at (±2,
      // ±2), about 2.83 from the centre. The other shapes take it as a radius.
      EXPECT_NEAR(radius, c.type == Shape::Rectangle ? 2 * std::sqrt(2.0) : 2.0, 1e-6);
    }
  }
  // A type value outside the table gives a polygon with no points, not a null pointer.
  EXPECT_TRUE(Polygon2D::Create(static_cast<Shape>(7), 1)->pointsList->empty());
}

TEST(Polygon2DCreate, CircleOf25EndsJustBelowTheFirstPoint) {
  CircleCountGuard guard;
  Polygon2D::defaultCircleVerticesCount = 25;
  auto circle = Polygon2D::Create(Shape::Circle, 1);
  const Vector2D& last = *circle->pointsList->back();
  EXPECT_NEAR(last.x, 1.0, 1e-5);
  // A slightly negative y puts the 26th point just short of the full turn, so it almost repeats
  // the first point without being equal to it.
  EXPECT_LT(last.y, 0.0);
  EXPECT_GT(last.y, -1e-4);
}

TEST(Polygon2DCreate, PentagonUsesTheSinglePrecisionFactors) {
  auto pentagon = Polygon2D::Create(Shape::Pentagon, 10);
  // Zero tolerance works because the expected values widen the same float factors before
  // multiplying. A double literal such as -0.9510565 would differ in the later digits and fail.
  geomtest::ExpectPoints(*pentagon->pointsList,
                         {{0, 10},
                          {double(-0.9510565f) * 10, double(0.309017f) * 10},
                          {double(-0.5877852f) * 10, double(-0.8090171f) * 10},
                          {double(0.5877854f) * 10, double(-0.8090169f) * 10},
                          {double(0.9510565f) * 10, double(0.3090171f) * 10}},
                         0);
}

TEST(Polygon2DCreate, NonPositiveCircleCountGivesAnEmptyCircleAndAnError) {
  CircleCountGuard guard;
  engine::LogCapture log;
  Polygon2D::defaultCircleVerticesCount = 0;
  EXPECT_TRUE(Polygon2D::Create(Shape::Circle, 1)->pointsList->empty());
  Polygon2D::defaultCircleVerticesCount = -3;
  EXPECT_TRUE(Polygon2D::Create(Shape::Circle, 1)->pointsList->empty());
  // One error for the count of 0 and one for -3. Both calls still return a polygon, so callers can
  // read its empty list.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("Plexal: "));
}

TEST(Polygon2DCreate, FromRectUsesHalfExtents) {
  auto rect = Polygon2D::CreateFromRect({2, 1});
  // The size {2, 1} spans -2 to 2 and -1 to 1, a 4 by 2 rectangle listed counter-clockwise from
  // its lower left corner.
  geomtest::ExpectPoints(*rect->pointsList, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, 0);
}

TEST(Polygon2DOrientation, AreaNormalizeAndHoles) {
  auto ccw = geomtest::Square(0, 0, 4);
  ccw->AddHole(geomtest::Square(1, 1, 1));
  EXPECT_FALSE(ccw->IsClockwise());
  // Counter-clockwise outline: the holes' areas add to it.
  EXPECT_DOUBLE_EQ(ccw->GetArea(), 17);

  // Reverses the outline and its hole together. The area goes from 16 + 1 to 16 - 1, so code that
  // wants the holes subtracted must normalize before it asks for the area.
  ccw->Normalize();
  EXPECT_TRUE(ccw->IsClockwise());
  EXPECT_TRUE((*ccw->holesList)[0]->IsClockwise());
  EXPECT_DOUBLE_EQ(ccw->GetArea(), 15);  // clockwise: the outline less the holes

  // Already clockwise lists are left in their order.
  auto cw = Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  const auto before = geomtest::Coords(*cw->pointsList);
  cw->Normalize();
  EXPECT_EQ(geomtest::Coords(*cw->pointsList), before);
}

TEST(Polygon2DBounds, OutlineBoundsAndTheEmptyOutline) {
  auto polygon = Poly({{-1, 2}, {3, 5}, {0, -4}});
  polygon->AddHole(Poly({{100, 100}, {101, 100}, {101, 101}}));  // holes do not count
  const engine::Rect r = polygon->GetBounds();
  EXPECT_EQ(r.x, -1);
  EXPECT_EQ(r.y, -4);
  // 3 - (-1) gives the width 4, and 5 - (-4) gives the height 9. Had the hole been counted, x
  // would reach 101.
  EXPECT_EQ(r.width, 4);
  EXPECT_EQ(r.height, 9);

  // With no points the result is a huge rectangle of positive size, not a zero one, so callers
  // must test for an empty outline themselves.
  const engine::Rect empty = Polygon2D().GetBounds();
  EXPECT_EQ(empty.x, 1e10f);
  EXPECT_EQ(empty.y, 1e10f);
  EXPECT_EQ(empty.width, 2e10f);
  EXPECT_EQ(empty.height, 2e10f);
}

TEST(Polygon2DConstruction, ListConstructorAdoptsAndCopyMakesNewLists) {
  auto list = geomtest::Points({{0, 0}, {1, 0}, {1, 1}});
  auto hole = Poly({{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.4}});
  Polygon2D adopted(list);
  EXPECT_EQ(adopted.pointsList, list);  // that very list
  adopted.AddHole(hole);

  Polygon2D copy(adopted);
  EXPECT_NE(copy.pointsList, adopted.pointsList);
  EXPECT_NE(copy.holesList, adopted.holesList);
  // Sharing the points means that moving one shows in both polygons, while adding one to the copy
  // leaves the original list at three.
  EXPECT_EQ((*copy.pointsList)[1], (*list)[1]);  // same point objects
  EXPECT_EQ((*copy.holesList)[0], hole);        // same hole objects
  copy.AddPoint(5, 5);
  EXPECT_EQ(list->size(), 3u);

  adopted.AddPoint(engine::Vec2{2, 2});
  adopted.AddPoints(*geomtest::Points({{3, 3}, {4, 4}}));
  EXPECT_EQ(list->size(), 6u);  // additions go into the adopted list
  EXPECT_TRUE(Polygon2D().pointsList->empty());
  // A null list is accepted too, and the holes list still exists.
  EXPECT_TRUE(Polygon2D(nullptr).holesList->empty());
}

}  // namespace
