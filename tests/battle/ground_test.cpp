// The terrain marker: its singleton slot and the spline deformation.
#include "TankTestSupport.h"
#include "battle/Ground.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider.h"

using namespace engine;

namespace {

// MakeGround() builds a small terrain of five control points, and the tests check which ground
// holds the singleton slot and which points Deform() moves. The slot outlasts a single call, so
// the order in which grounds are made and destroyed matters.
class GroundTest : public TankTest {
 protected:
  Ground* MakeGround(const std::string& name, Vec3 position) {
    SceneObject* o = CreateObject(name);
    // Kept inactive until the shape and its points are in place, so that Ground wakes up on a
    // finished object.
    o->SetActive(false);
    o->transform().SetPosition(position);
    auto* shape = o->Add<SpriteShapeController>();
    for (Vec3 p : {Vec3{-4, 0, 1}, Vec3{0, 0, 1}, Vec3{4, 0, 1}, Vec3{4, -3, 1}, Vec3{-4, -3, 1}})
      shape->spline.InsertPointAt(shape->spline.GetPointCount(), p);
    auto* ground = o->Add<Ground>();
    o->SetActive(true);
    return ground;
  }
};

}  // namespace

TEST_F(GroundTest, TheFirstGroundKeepsTheSlotAndASecondStillFindsItsShape) {
  Ground* first = MakeGround("Terrain", {});
  Ref<Ground> second(MakeGround("Terrain 2", {}));
  EXPECT_EQ(Ground::instance.get(), first);
  EXPECT_EQ(second->spline, &second->shapeController->spline);
  Frame();
  EXPECT_FALSE(second) << "the second ground removes itself";
  EXPECT_EQ(Ground::instance.get(), first);
  // A slot left by a destroyed ground is taken by the next one.
  Destroy(&first->object());
  // Lets the destruction take effect before the next ground asks for the slot.
  Frame();
  Ground* third = MakeGround("Terrain 3", {});
  EXPECT_EQ(Ground::instance.get(), third);
}

TEST_F(GroundTest, DeformSinksTheControlPointsInsideTheColliderByTheRadius) {
  Ground* ground = MakeGround("Terrain", {10, 2, 0});
  SceneObject* blast = CreateObject("Blast");
  blast->transform().SetPosition({10, 2, 0});  // over the middle point, in the world
  auto* circle = blast->Add<CircleCollider>();
  circle->radius = 1;
  circle->Rebuild();
  // The far-off first argument shows that the collider picks the points, while 1.5 is how far they
  // sink. Point 1 is at world (10, 2), the circle's centre, and goes from y = 0 to -1.5; its
  // neighbours are 4 units away, outside the radius of 1, and keep even their z.
  ground->Deform({99, 99, 0}, 1.5f, Ref<Collider>(circle));
  const Spline& spline = *ground->spline;
  EXPECT_EQ(spline.GetPosition(1), (Vec3{0, -1.5f, 0})) << "moved down by the radius, z dropped";
  EXPECT_EQ(spline.GetPosition(0), (Vec3{-4, 0, 1}));
  EXPECT_EQ(spline.GetPosition(2), (Vec3{4, 0, 1}));
  // Without a collider nothing happens.
  ground->Deform({}, 1, nullptr);
  EXPECT_EQ(spline.GetPosition(1), (Vec3{0, -1.5f, 0}));
}
