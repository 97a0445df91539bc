// Each collider kind's shape in world space: offset, rotation and scale of its object (and of
// the body's object above it), probed with point tests and ray casts.
#include <cmath>

#include "physics_test_support.h"

namespace engine::physics_test {
namespace {

// ExpectShape puts the point both to the collider itself and to the whole world, so it must be in
// world space. Apart from the edge line's, the points keep about 0.05 or more from the outline, so
// rounding cannot flip an answer.
struct Probe {
  Vec2 point;
  bool inside;
};
// The ray is cast 50 units at most, so the origin must lie nearer than that to the expected hit.
// Directions are unit vectors, and the normal points out of the surface, back towards the ray.
struct Ray {
  Vec2 origin, direction;
  Vec2 hitPoint, hitNormal;
};
// Probes and rays are worked out after position, degrees and scale have been applied, which lets
// the three parameterised tests below share them whatever the collider hangs on.
struct ShapeCase {
  std::string name;
  std::function<void(SceneObject&)> build;  // adds the collider to an object
  Vec2 position;
  float degrees;
  Vec3 scale;
  std::vector<Probe> probes;
  std::vector<Ray> rays;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

std::vector<ShapeCase> Cases() {
  return {
      {"box with offset and scale",
       [](SceneObject& o) {
         auto* b = o.Add<BoxCollider>();
         b->size = {2, 1};
         b->offset = {1, 0};
       },
       {10, 0}, 0, {2, 1, 1},
       // x from 10 + (1 - 1) * 2 = 10 to 10 + (1 + 1) * 2 = 14, y from -0.5 to 0.5.
       {{{13.9f, 0.4f}, true}, {{10.1f, -0.4f}, true}, {{14.1f, 0}, false}, {{9.9f, 0}, false}, {{12, 0.6f}, false}},
       {{{20, 0}, {-1, 0}, {14, 0}, {1, 0}}, {{12, 5}, {0, -1}, {12, 0.5f}, {0, 1}}}},
      {"box turned a quarter",
       [](SceneObject& o) { o.Add<BoxCollider>()->size = {2, 0.5f}; },
       {0, 0}, 90, {1, 1, 1},
       {{{0.2f, 0.9f}, true}, {{0.3f, 0}, false}, {{0, 1.1f}, false}},
       {{{5, 0.5f}, {-1, 0}, {0.25f, 0.5f}, {1, 0}}, {{0, -5}, {0, 1}, {0, -1}, {0, -1}}}},
      {"box mirrored by a negative scale",
       [](SceneObject& o) {
         // The mirrored offset puts the centre at 1 * -1 = -1, so the box spans x -1.5 to -0.5.
         // The size must not turn negative with the scale: the ray from the left still meets an
         // outward normal of (-1, 0).
         auto* b = o.Add<BoxCollider>();
         b->size = {1, 1};
         b->offset = {1, 0};
       },
       {0, 0}, 0, {-1, 1, 1},
       {{{-1, 0}, true}, {{1, 0}, false}},
       {{{-5, 0}, {1, 0}, {-1.5f, 0}, {-1, 0}}}},
      {"circle grows with the larger scale",
       [](SceneObject& o) {
         // The offset scales per axis, so y stays 1 * 1, while the radius takes the larger factor,
         // 3. The probe (1.1, -0.1) is about 1.56 from the centre: within the circle's bounding
         // square but outside radius 1.5.
         auto* c = o.Add<CircleCollider>();
         c->radius = 0.5f;
         c->offset = {0, 1};
       },
       {0, 0}, 0, {3, 1, 1},
       // Centre (0, 1), radius 0.5 * 3.
       {{{1.4f, 1}, true}, {{0, -0.4f}, true}, {{1.1f, -0.1f}, false}},
       {{{0, 10}, {0, -1}, {0, 2.5f}, {0, 1}}, {{-10, 1}, {1, 0}, {-1.5f, 1}, {-1, 0}}}},
      {"vertical capsule",
       [](SceneObject& o) { o.Add<CapsuleCollider>()->size = {1, 3}; },
       {0, 0}, 0, {1, 1, 1},
       // Radius 0.5, end centres at y = +-1: straight sides up to |y| = 1.
       {{{0.45f, 0.9f}, true}, {{0, 1.45f}, true}, {{0.45f, 1.45f}, false}, {{0.55f, 0}, false}},
       {{{0, 10}, {0, -1}, {0, 1.5f}, {0, 1}}, {{10, 0.9f}, {-1, 0}, {0.5f, 0.9f}, {1, 0}}}},
      {"horizontal capsule",
       [](SceneObject& o) {
         // The radius is half the height, 0.5, with end centres at x = +-1. The corner point
         // (1.45, 0.45) is about 0.64 from (1, 0) and so falls outside the rounded end.
         auto* c = o.Add<CapsuleCollider>();
         c->size = {3, 1};
         c->direction = CapsuleDirection::Horizontal;
       },
       {0, 0}, 0, {1, 1, 1},
       {{{0.9f, 0.45f}, true}, {{1.45f, 0}, true}, {{1.45f, 0.45f}, false}, {{0, 0.55f}, false}},
       {{{10, 0}, {-1, 0}, {1.5f, 0}, {1, 0}}, {{0.9f, 10}, {0, -1}, {0.9f, 0.5f}, {0, 1}}}},
      {"vertical capsule widened by scale",
       [](SceneObject& o) { o.Add<CapsuleCollider>()->size = {1, 3}; },
       {0, 0}, 0, {2, 1, 1},
       // World width 2 (radius 1), height 3: end centres at y = +-0.5.
       {{{0.95f, 0.4f}, true}, {{0.95f, 1.2f}, false}},
       {{{0, 10}, {0, -1}, {0, 1.5f}, {0, 1}}, {{10, 0}, {-1, 0}, {1, 0}, {1, 0}}}},
      {"capsule no longer than thick is a circle",
       [](SceneObject& o) { o.Add<CapsuleCollider>()->size = {2, 1.5f}; },
       {0, 0}, 0, {1, 1, 1},
       {{{0, 0.95f}, true}, {{0.75f, 0.75f}, false}},
       {{{0, 10}, {0, -1}, {0, 1}, {0, 1}}}},
      {"concave polygon, offset and scaled",
       [](SceneObject& o) {
         // The ray down at x = 5 tells the real outline from its convex hull: it must reach the
         // notch floor at y = 1, where a hull would stop it at y = 1.5, midway between (4, 2) and
         // (6, 1).
         auto* p = o.Add<PolygonCollider>();
         p->offset = {1, 0};
         // An L: the square (0,0)-(2,2) without its top-right quarter.
         p->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
       },
       {0, 0}, 0, {2, 1, 1},
       // x doubled after the offset: spans x 2..6, y 0..2; the notch is x 4..6, y 1..2.
       {{{2.5f, 1.5f}, true}, {{5.5f, 0.5f}, true}, {{5.5f, 1.5f}, false}, {{1.5f, 1}, false}},
       {{{5, 10}, {0, -1}, {5, 1}, {0, 1}}, {{10, 0.5f}, {-1, 0}, {6, 0.5f}, {1, 0}}}},
      {"edge line",
       [](SceneObject& o) {
         // With the offset the line runs (-1, 2), (1, 2), (1, 3). It encloses no area, so even a
         // point lying on it counts as outside.
         auto* e = o.Add<EdgeCollider>();
         e->points = {{-1, 0}, {1, 0}, {1, 1}};
         e->offset = {0, 2};
       },
       {0, 0}, 0, {1, 1, 1},
       {{{0, 2}, false}},
       // Hit from either side.
       {{{0, 10}, {0, -1}, {0, 2}, {0, 1}}, {{0, -10}, {0, 1}, {0, 2}, {0, -1}}, {{5, 2.5f}, {-1, 0}, {1, 2.5f}, {1, 0}}}},
  };
}

// WithParamInterface is mixed in beside PhysicsTest so that the same fixture also serves the plain
// TEST_F tests further down.
class ColliderShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// The collider must be the only one in the world near the probes and rays, because the world
// queries are compared with its address.
void ExpectShape(const ShapeCase& c, const Collider& collider) {
  for (const Probe& p : c.probes) {
    EXPECT_EQ(collider.OverlapPoint(p.point), p.inside) << "collider test at (" << p.point.x << ", " << p.point.y << ")";
    EXPECT_EQ(Physics::OverlapPoint(p.point) == &collider, p.inside && !collider.isTrigger)
        << "world query at (" << p.point.x << ", " << p.point.y << ")";
  }
  for (const Ray& r : c.rays) {
    const RayHit hit = Physics::CastRay(r.origin, r.direction, 50);
    // A miss leaves no hit values to compare, so the helper stops here. ASSERT macros return from
    // the enclosing function, which must therefore be void, and the calling test carries on.
    ASSERT_TRUE(hit) << "ray from (" << r.origin.x << ", " << r.origin.y << ")";
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_NEAR(hit.point.x, r.hitPoint.x, 0.02f);
    EXPECT_NEAR(hit.point.y, r.hitPoint.y, 0.02f);
    EXPECT_NEAR(hit.normal.x, r.hitNormal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, r.hitNormal.y, 1e-3f);
    // Compared with the reported point, not the expected one, so distance and point must agree
    // more closely than the 0.02 allowed for the position.
    EXPECT_NEAR(hit.distance, Vec2::Distance(r.origin, hit.point), 1e-3f);
  }
}

TEST_P(ColliderShapeTest, StaticColliderHasItsShapeInWorldSpace) {
  const ShapeCase& c = GetParam();
  SceneObject* o = Make("shape", c.position, c.degrees, c.scale);
  c.build(*o);
  // Asking for the base class finds whichever kind the case has added.
  Collider* collider = o->Get<Collider>();
  collider->Rebuild();  // fields were set after the collider was added
  EXPECT_EQ(collider->attachedBody(), nullptr);
  ExpectShape(c, *collider);
  // Stepping changes nothing for a static collider.
  Run(3);
  ExpectShape(c, *collider);
}

TEST_P(ColliderShapeTest, ColliderOnABodyHasTheSameShape) {
  const ShapeCase& c = GetParam();
  SceneObject* o = Make("shape", c.position, c.degrees, c.scale);
  // No step runs in this test, so the body is still at its starting place when the world-space
  // probes are checked.
  auto* body = o->Add<Body2D>();
  body->SetGravityFactor(0);
  c.build(*o);
  Collider* collider = o->Get<Collider>();
  collider->Rebuild();
  EXPECT_EQ(collider->attachedBody(), body);
  ExpectShape(c, *collider);
}

TEST_P(ColliderShapeTest, ColliderBelowABodyCarriesItsOwnPlacement) {
  // The collider sits on a child object; the body is on a parent turned and moved elsewhere.
  const ShapeCase& c = GetParam();
  // The shape has to be carried into the body's frame: a child at the world origin sits at about
  // (1.60, -3.23), turned by -30 degrees, as seen from this parent. The probes stay the same, so
  // the test counts on Make placing a child in world terms.
  SceneObject* parent = Make("parent", {-3, 2}, 30);
  auto* body = parent->Add<Body2D>();
  body->SetBodyType(BodyType::Kinematic);
  SceneObject* child = Make("shape", c.position, c.degrees, c.scale, &parent->transform());
  c.build(*child);
  Collider* collider = child->Get<Collider>();
  collider->Rebuild();
  EXPECT_EQ(collider->attachedBody(), body);
  ExpectShape(c, *collider);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ColliderShapeTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so two case names must not differ in punctuation alone. The
                           // cast is needed because isalnum is undefined for negative char values.
                           for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST_F(PhysicsTest, ShapeFieldsChangedInCodeApplyAtTheNextStep) {
  BoxCollider* box = StaticBox("box", {0, 0}, {1, 1});
  box->size = {4, 1};
  // Writing the field leaves the built shape alone: it still ends at x = 0.5, and only the step
  // widens it to 2.
  EXPECT_FALSE(box->OverlapPoint({1.5f, 0}));
  Run(1);
  EXPECT_TRUE(box->OverlapPoint({1.5f, 0}));
  box->offset = {10, 0};
  box->Rebuild();  // at once
  EXPECT_TRUE(box->OverlapPoint({11.5f, 0}));
  EXPECT_FALSE(box->OverlapPoint({0, 0}));
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransformAndItsScale) {
  BoxCollider* box = StaticBox("box", {0, 0}, {1, 1});
  box->transform().SetPosition({5, 5, 0});
  Run(1);
  EXPECT_TRUE(box->OverlapPoint({5.4f, 5.4f}));
  EXPECT_FALSE(box->OverlapPoint({0, 0}));
  // The half width becomes 0.5 * 3 = 1.5, so the box now reaches x = 6.5. The bounds' extents are
  // half sizes too.
  box->transform().SetLocalScale({3, 1, 1});
  Run(1);
  EXPECT_TRUE(box->OverlapPoint({6.4f, 5}));
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 5, 0.02f);
  EXPECT_NEAR(b.extents.x, 1.5f, 0.02f);
}

TEST_F(PhysicsTest, InvalidShapesLogWarningsAndBuildNothing) {
  // Has to exist before the first Rebuild, or that warning would be missed. Four bad shapes give
  // one warning each.
  LogCapture log;
  SceneObject* o = Make("bad", {0, 0});
  auto* box = o->Add<BoxCollider>();
  box->size = {0, 1};
  box->Rebuild();
  auto* circle = o->Add<CircleCollider>();
  circle->radius = -1;
  circle->Rebuild();
  auto* capsule = o->Add<CapsuleCollider>();
  capsule->size = {std::nanf(""), 1};
  capsule->Rebuild();
  auto* edge = o->Add<EdgeCollider>();
  // A single point makes no segment.
  edge->points = {{0, 0}};
  edge->Rebuild();
  EXPECT_TRUE(box->fixtures().empty());
  EXPECT_TRUE(circle->fixtures().empty());
  EXPECT_TRUE(capsule->fixtures().empty());
  EXPECT_TRUE(edge->fixtures().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
  Run(2);  // the world keeps stepping, and a bad value is reported only once
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

}  // namespace
}  // namespace engine::physics_test
