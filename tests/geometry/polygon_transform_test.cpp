// Polygon2D transforms: which make new points, which move the caller's, which keep holes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/Polygon2D.h"

namespace {

using geomtest::Poly;

// Runs Polygon2D's transforms on small outlines and checks both the numbers and who owns the
// resulting points. ToOffset moves the existing point objects, so every polygon holding them moves
// along, while the local, world, rotation and scale transforms build new points and leave their
// source as it was. SquareWithHole supplies the usual input: a 4 by 4 counter-clockwise square
// with a unit hole from (1, 1) to (2, 2). The space transforms carry that hole over, and rotation
// and scaling drop it.
Polygon2DPtr SquareWithHole() {
  auto polygon = geomtest::Square(0, 0, 4);
  polygon->AddHole(geomtest::Square(1, 1, 1));
  return polygon;
}

TEST(Polygon2DTransform, ToOffsetMovesTheCallersPointsAndSharers) {
  auto polygon = SquareWithHole();
  // Copied before the move. Its lists are separate, so the shift seen in it below can come only
  // through the shared points.
  Polygon2D sharer(*polygon);  // new lists on the same point objects
  auto result = polygon->ToOffset(Vector2D(10, -1));
  EXPECT_EQ(result->pointsList, polygon->pointsList);  // the result is on the same outline list
  EXPECT_EQ((*result->holesList)[0]->pointsList, (*polygon->holesList)[0]->pointsList);
  geomtest::ExpectPoints(*polygon->pointsList, {{10, -1}, {14, -1}, {14, 3}, {10, 3}}, 0);
  geomtest::ExpectPoints(*sharer.pointsList, {{10, -1}, {14, -1}, {14, 3}, {10, 3}}, 0);
  // The hole moves by the same offset: its corner (1, 1) plus (10, -1) lands on (11, 0).
  geomtest::ExpectPoints(*(*polygon->holesList)[0]->pointsList, {{11, 0}, {12, 0}, {12, 1}, {11, 1}}, 0);
}

TEST(Polygon2DTransform, ToOffsetByOneOfItsOwnPointsMovesAllByTheSameAmount) {
  auto polygon = Poly({{1, 1}, {2, 1}, {2, 2}});
  // The argument refers to a point that is itself moved, so the offset has to be read before the
  // first change. Read live, it would be (2, 2) after the first point, and (2, 1) would end at (4,
  // 3) instead of (3, 2).
  polygon->ToOffset(*(*polygon->pointsList)[0]);
  geomtest::ExpectPoints(*polygon->pointsList, {{2, 2}, {3, 2}, {3, 3}}, 0);
}

TEST(Polygon2DTransform, WhichTransformsKeepHoles) {
  auto source = SquareWithHole();
  geomtest::DetachedObject object("t");
  // Set before the table below, whose initializers run the transforms at once.
  object->transform().SetLocalPosition({1, 2, 0});
  struct Case {
    const char* name;
    Polygon2DPtr result;
    size_t holes;
  };
  const Case cases[] = {
      {"ToLocalSpace", source->ToLocalSpace(object->transform()), 1},
      {"ToWorldSpace", source->ToWorldSpace(object->transform()), 1},
      {"ToRotation", source->ToRotation(0.5f), 0},
      {"ToRotation about a centre", source->ToRotation(0.5f, Vector2D(1, 1)), 0},
      {"ToScale", source->ToScale({2, 3}), 0},
      {"ToScale about a centre", source->ToScale({2, 3}, Vector2D(1, 1)), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result->holesList->size(), c.holes) << c.name;
    ASSERT_EQ(c.result->pointsList->size(), 4u) << c.name;
    // Compares pointers, not coordinates: a transform that returned the source's own points would
    // let later edits leak back into it.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NE((*c.result->pointsList)[i], (*source->pointsList)[i]) << c.name << ": new points";
  }
  // The source is unchanged.
  geomtest::ExpectPoints(*source->pointsList, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0);
}

TEST(Polygon2DTransform, RotationAndScaleValues) {
  auto square = Poly({{1, 0}, {0, 1}, {-1, 0}});
  auto turned = square->ToRotation(static_cast<float>(M_PI / 2));
  geomtest::ExpectPoints(*turned->pointsList, {{0, 1}, {-1, 0}, {0, -1}}, 1e-6);
  // About the centre (1, 1) the point is offset by (1, 0). Half a turn makes that (-1, 0), which
  // gives (0, 1).
  auto aboutCentre = Poly({{2, 1}})->ToRotation(static_cast<float>(M_PI), Vector2D(1, 1));
  geomtest::ExpectPoints(*aboutCentre->pointsList, {{0, 1}}, 1e-6);

  auto scaled = Poly({{1, 1}, {-2, 0.5}})->ToScale({2, 3}, Vector2D(0, 0));
  geomtest::ExpectPoints(*scaled->pointsList, {{2, 3}, {-4, 1.5}}, 1e-6);
  // The offset (2, 2) from the centre scales to (4, 1), and adding the centre back gives (5, 2).
  auto scaledAbout = Poly({{3, 3}})->ToScale({2, 0.5f}, Vector2D(1, 1));
  geomtest::ExpectPoints(*scaledAbout->pointsList, {{5, 2}}, 1e-6);
  // Computed in single precision.
  auto fine = Poly({{0.1, 0}})->ToScale({1, 1});
  // Scaling by 1 still rounds each coordinate to float, so it is not an exact identity for double
  // input.
  EXPECT_EQ((*fine->pointsList)[0]->x, double(0.1f));
}

TEST(Polygon2DTransform, LocalAndWorldSpaceRoundTrip) {
  geomtest::DetachedObject child("child");  // released after its parent
  geomtest::DetachedObject parent("parent");
  child->transform().SetParent(&parent->transform(), false);
  parent->transform().SetLocalPosition({5, -3, 2});
  parent->transform().SetLocalRotation(engine::Quat::FromZDegrees(90));
  child->transform().SetLocalScale({2, 2, 1});

  auto local = SquareWithHole();
  auto world = local->ToWorldSpace(child->transform());
  // (4, 0) scaled to (8, 0), turned to (0, 8), moved to (5, 5).
  EXPECT_NEAR((*world->pointsList)[1]->x, 5, 1e-5);
  EXPECT_NEAR((*world->pointsList)[1]->y, 5, 1e-5);
  auto back = world->ToLocalSpace(child->transform());
  geomtest::ExpectPoints(*back->pointsList, geomtest::Coords(*local->pointsList), 1e-5);
  geomtest::ExpectPoints(*(*back->holesList)[0]->pointsList, geomtest::Coords(*(*local->holesList)[0]->pointsList),
                         1e-5);

  // The inverse undoes the steps in reverse: (5, 5) less the move is (0, 8), turned back it is (8,
  // 0), and halved it is (4, 0).
  auto p = Vector2D(5, 5).InverseTransformPoint(child->transform());
  EXPECT_NEAR(p->x, 4, 1e-5);
  EXPECT_NEAR(p->y, 0, 1e-5);
}

}  // namespace
