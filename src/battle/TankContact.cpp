#include "battle/TankContact.h"

#include "battle/TankController.h"
#include "battle/TankHull.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {
// The first other tank (colliding with `tank`'s layer) whose hull overlaps `tank`'s hull at
// the pose, each hull made `skin` smaller on every side.
const SceneObject* FirstOverlap(const SceneObject& tank, Vec2 position, float degrees, float skin) {
  const Scene* scene = tank.scene();
  const TankHull hull = TankHull::Of(tank);
  if (!scene || !hull.valid) return nullptr;
  const PhysicsWorld* world = PhysicsWorld::Current();
  const uint32_t mask = world ? world->layerCollisions().MaskOf(tank.layer) : ~0u;
  for (const TankController* other : scene->FindAll<TankController>()) {
    const SceneObject& o = other->object();
    if (&o == &tank || !(mask & (1u << o.layer))) continue;
    const Transform& t = o.transform();
    if (TankHull::Overlap(hull, position, degrees, TankHull::Of(o), t.position().xy(), t.rotation().ZDegrees(), skin))
      return &o;
  }
  return nullptr;
}
}  // namespace

bool TankContact::Blocked(const SceneObject& tank, Vec2 step, Vec2 lift) {
  if (step.SqrLength() <= 0) return false;
  const Transform& t = tank.transform();
  const Vec2 here = t.position().xy();
  const SceneObject* other = FirstOverlap(tank, here - lift + step, t.rotation().ZDegrees(), 0);
  // Only the way toward the other tank is closed; parting is always allowed.
  return other && Vec2::Dot(step, other->transform().position().xy() - here) > 0;
}

const SceneObject* TankContact::Overlapping(const SceneObject& tank, Vec2 position, float degrees) {
  return FirstOverlap(tank, position, degrees, kTouchSkin);
}
