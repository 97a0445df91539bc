// Polygons read from engine colliders, polygon lists from objects, and polygons written
// into a polygon collider.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/Polygon2DList.h"

namespace {

using geomtest::CircleCountGuard;
using geomtest::DetachedObject;
using Kind = Polygon2D::ColliderType;

// Pins the order in which kinds win when an object has several colliders: edge over polygon,
// polygon over box, box over circle. Each mixed case adds the losing kind first, so an answer
// based on the order of adding would fail. The capsule is tested alone, which leaves its rank
// open.
TEST(ColliderType, FirstKindInCheckOrder) {
  struct Case {
    const char* name;
    std::function<void(engine::SceneObject&)> add;
    Kind expected;
  };
  const Case cases[] = {
      {"nothing", [](engine::SceneObject&) {}, Kind::None},
      {"box and circle", [](engine::SceneObject& o) { o.Add<engine::CircleCollider>(); o.Add<engine::BoxCollider>(); }, Kind::Box},
      {"polygon and box", [](engine::SceneObject& o) { o.Add<engine::BoxCollider>(); o.Add<engine::PolygonCollider>(); }, Kind::Polygon},
      {"edge first of all", [](engine::SceneObject& o) { o.Add<engine::PolygonCollider>(); o.Add<engine::EdgeCollider>(); }, Kind::Edge},
      {"capsule", [](engine::SceneObject& o) { o.Add<engine::CapsuleCollider>(); }, Kind::Capsule},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps colliders from piling up and changing the later answers.
    DetachedObject object(c.name);
    c.add(*object);
    EXPECT_EQ(Polygon2D::GetColliderType(*object), c.expected) << c.name;
  }
}

// The outline starts at the lower left and goes up first, which makes it clockwise. Size 4 × 2
// around (1, -1) spans x 1 - 2 = -1 to 3 and y -1 - 1 = -2 to 0. A null collider gives a polygon
// with no points, not a null pointer.
TEST(ColliderReaders, BoxIsClockwiseWithTheOffset) {
  DetachedObject object("box");
  auto* box = object->Add<engine::BoxCollider>();
  box->size = {4, 2};
  box->offset = {1, -1};
  auto polygon = Polygon2D::CreateFromBoxCollider(box);
  geomtest::ExpectPoints(*polygon->pointsList, {{-1, -2}, {-1, 0}, {3, 0}, {3, -2}}, 0);
  EXPECT_TRUE(polygon->IsClockwise());
  EXPECT_TRUE(Polygon2D::CreateFromBoxCollider(nullptr)->pointsList->empty());
}

TEST(ColliderReaders, CircleCountsRadiusAndOffset) {
  // defaultCircleVerticesCount is shared by the whole kit; the guard puts it back even when an
  // ASSERT ends the test early.
  CircleCountGuard guard;
  DetachedObject object("circle");
  auto* circle = object->Add<engine::CircleCollider>();
  circle->radius = 2;
  circle->offset = {10, 0};
  EXPECT_EQ(Polygon2D::CreateFromCircleCollider(circle)->pointsList->size(), 26u);  // default 25: 26 points
  auto eight = Polygon2D::CreateFromCircleCollider(circle, 8);
  ASSERT_EQ(eight->pointsList->size(), 8u);
  // Points run counter-clockwise from angle 0. With eight of them the step is 45 degrees, so point
  // 0 is at (10 + 2, 0) and point 2, at 90 degrees, is at (10, 2).
  EXPECT_NEAR((*eight->pointsList)[0]->x, 12, 1e-6);
  EXPECT_NEAR((*eight->pointsList)[2]->x, 10, 1e-6);
  EXPECT_NEAR((*eight->pointsList)[2]->y, 2, 1e-6);
  Polygon2D::defaultCircleVerticesCount = 15;
  // A count of 0 falls back to defaultCircleVerticesCount, set to 15 just above.
  EXPECT_EQ(Polygon2D::CreateFromCircleCollider(circle, 0)->pointsList->size(), 15u);
}

// A capsule as wide as it is high has no straight part: its two halves are not moved apart and
// meet as one circle of radius 1.
TEST(ColliderReaders, SquareCapsuleReadsLikeACircle) {
  DetachedObject capsuleObject("capsule"), circleObject("circle");
  auto* capsule = capsuleObject->Add<engine::CapsuleCollider>();
  capsule->size = {2, 2};
  auto* circle = circleObject->Add<engine::CircleCollider>();
  circle->radius = 1;
  for (auto direction : {engine::CapsuleDirection::Vertical, engine::CapsuleDirection::Horizontal}) {
    capsule->direction = direction;
    auto a = Polygon2D::CreateFromCapsuleCollider(capsule, 12);
    auto b = Polygon2D::CreateFromCircleCollider(circle, 12);
    ASSERT_EQ(a->pointsList->size(), 12u);
    // The same circle; the horizontal one starts at -90 degrees.
    const size_t shift = direction == engine::CapsuleDirection::Vertical ? 0 : 9;
    // Twelve points are 30 degrees apart, so -90 degrees, the same as 270, is point 9 of the
    // circle; the modulo wraps the comparison past point 11.
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_NEAR((*a->pointsList)[i]->x, (*b->pointsList)[(i + shift) % 12]->x, 1e-6);
      EXPECT_NEAR((*a->pointsList)[i]->y, (*b->pointsList)[(i + shift) % 12]->y, 1e-6);
    }
  }
}

// The object's scale enters the radius as the ratio of its two axes, while the distance between
// the halves comes from the unscaled size. Unequal scales of 2 and 1 make the two directions
// differ: the vertical radius doubles and the horizontal one halves. The offset of 5 is added
// last, so the top point is 1 + 1 + 5 = 7.
TEST(ColliderReaders, CapsuleHalvesAndScale) {
  DetachedObject object("capsule");
  object->transform().SetLocalScale({2, 1, 1});
  auto* capsule = object->Add<engine::CapsuleCollider>();
  capsule->size = {1, 3};
  capsule->offset = {0, 5};
  auto vertical = Polygon2D::CreateFromCapsuleCollider(capsule, 4);
  // r = 0.5 * (2 / 1) = 1, halves moved by (3 - 1) / 2 = 1: angles 0, 90 on top, 180, 270 below.
  geomtest::ExpectPoints(*vertical->pointsList, {{1, 6}, {0, 7}, {-1, 4}, {0, 3}}, 1e-6);

  capsule->direction = engine::CapsuleDirection::Horizontal;
  capsule->size = {3, 1};
  auto horizontal = Polygon2D::CreateFromCapsuleCollider(capsule, 4);
  // r = 0.5 * (1 / 2) = 0.25, halves moved by 1: angles -90, 0 on the right, 90, 180 on the left.
  geomtest::ExpectPoints(*horizontal->pointsList, {{1, 4.75}, {1.25, 5}, {-1, 5.25}, {-1.25, 5}}, 1e-6);
}

// The edge's points come back in order with the offset added and no extra closing point, so three
// points stay three.
TEST(ColliderReaders, EdgeIsReadAsAnOutline) {
  DetachedObject object("edge");
  auto* edge = object->Add<engine::EdgeCollider>();
  edge->points = {{0, 0}, {1, 1}, {2, 0}};
  edge->offset = {0, 1};
  geomtest::ExpectPoints(*Polygon2D::CreateFromEdgeCollider(edge)->pointsList, {{0, 1}, {1, 2}, {2, 1}}, 0);
  EXPECT_TRUE(Polygon2D::CreateFromEdgeCollider(nullptr)->pointsList->empty());
}

// Path 1 lies inside path 0 and becomes its hole, leaving three polygons from four paths. The
// object stands at x 100 to tell the two spaces apart: local results include only the collider's
// offset, world results the position as well.
TEST(Polygon2DList, PathsInsideTheFirstBecomeItsHoles) {
  DetachedObject object("ground");
  object->transform().SetLocalPosition({100, 0, 0});
  auto* collider = object->Add<engine::PolygonCollider>();
  collider->offset = {1, 0};
  collider->SetPaths({
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},    // 0: the outline
      {{2, 2}, {3, 2}, {3, 3}},                // 1: inside path 0
      {{20, 0}, {30, 0}, {30, 10}, {20, 10}},  // 2: a separate piece
      {{22, 2}, {23, 2}, {23, 3}},             // 3: inside piece 2, but only path 0 takes holes
  });
  const PolygonList local = Polygon2DList::CreateFromObject(*object);
  ASSERT_EQ(local.size(), 3u);
  EXPECT_EQ(local[0]->holesList->size(), 1u);
  EXPECT_EQ(local[1]->holesList->size(), 0u);
  EXPECT_EQ((*local[0]->pointsList)[1]->x, 11);  // offset included
  EXPECT_EQ((*(*local[0]->holesList)[0]->pointsList)[0]->x, 3);

  const PolygonList world = Polygon2DList::CreateFromPolygonColliderToWorldSpace(collider);
  ASSERT_EQ(world.size(), 3u);
  EXPECT_EQ(world[0]->holesList->size(), 1u);
  // The path's 10 plus the offset 1 plus the object's 100.
  EXPECT_NEAR((*world[0]->pointsList)[1]->x, 111, 1e-5);

  EXPECT_TRUE(Polygon2DList::CreateFromPolygonColliderToLocalSpace(nullptr).empty());
  // A collider without paths gives an empty list, not a polygon without points.
  collider->SetPaths({});
  EXPECT_TRUE(Polygon2DList::CreateFromObject(*object).empty());
}

TEST(Polygon2DList, OtherKindsGiveOneOutlineAndNoneGivesNothing) {
  DetachedObject object("box");
  object->Add<engine::BoxCollider>();
  EXPECT_EQ(Polygon2DList::CreateFromObject(*object).size(), 1u);
  EXPECT_EQ(Polygon2DList::CreateFromObject(*object, Kind::Box)[0]->pointsList->size(), 4u);
  // Kind::None is taken literally: it does not make the reader look for a kind, even though the
  // object has a box.
  EXPECT_TRUE(Polygon2DList::CreateFromObject(*object, Kind::None).empty());
  DetachedObject bare("bare");
  EXPECT_TRUE(Polygon2DList::CreateFromObject(*bare).empty());
}

// The collider gets the outline as path 0 and the hole as path 1. Reading it back restores the
// hole because that path lies inside the first one, so the round trip relies on the rule tested in
// PathsInsideTheFirstBecomeItsHoles.
TEST(CreatePolygonCollider, WritesOutlineAndHolesAndReadsBack) {
  DetachedObject object("piece");
  auto polygon = geomtest::Square(0, 0, 10);
  auto hole = geomtest::Square(2, 2, 2);
  hole->AddHole(geomtest::Square(2.5, 2.5, 0.5));  // holes of holes are not written
  polygon->AddHole(hole);

  engine::PolygonCollider* collider = polygon->CreatePolygonCollider(*object);
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(object->Get<engine::PolygonCollider>(), collider);
  ASSERT_EQ(collider->pathCount(), 2);
  EXPECT_EQ(collider->GetPath(0).size(), 4u);
  EXPECT_EQ(collider->GetPath(1)[0].x, 2);
  EXPECT_TRUE(collider->enabled());

  const PolygonList back = Polygon2DList::CreateFromPolygonColliderToLocalSpace(collider);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->holesList->size(), 1u);

  // A second write reuses the collider.
  EXPECT_EQ(geomtest::Square(0, 0, 1)->CreatePolygonCollider(*object), collider);
  // The new outline replaces the old paths; had it been added to them, the count would be 3.
  EXPECT_EQ(collider->pathCount(), 1);
}

}  // namespace
