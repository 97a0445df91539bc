#include "battle/TankContact.h"

#include <vector>

#include "battle/TankController.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {
// The tank a collider belongs to: the nearest object up its hierarchy with a TankController.
const SceneObject* TankOf(const Collider& collider) {
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    if (t->object().Get<TankController>()) return &t->object();
  return nullptr;
}
}  // namespace

bool TankContact::Blocked(const SceneObject& tank, Vec2 step) {
  if (step.SqrLength() <= 0) return false;
  const PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return false;
  const int mask = static_cast<int>(world->layerCollisions().MaskOf(tank.layer));
  const Vec2 here = tank.transform().position().xy();
  std::vector<Collider*> hits;
  for (const Collider* own : tank.GetAll<Collider>()) {
    if (own->isTrigger || !own->IsLive()) continue;
    const Bounds box = own->bounds();
    hits = Physics::OverlapBoxAll(box.center.xy() + step, box.size().xy(), 0, mask);
    for (const Collider* other : hits) {
      const SceneObject* otherTank = TankOf(*other);
      if (!otherTank || otherTank == &tank) continue;
      // Only the way toward the other tank is closed; parting is always allowed.
      if (Vec2::Dot(step, otherTank->transform().position().xy() - here) > 0) return true;
    }
  }
  return false;
}
