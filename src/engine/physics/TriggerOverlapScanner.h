#pragma once
// Box2D makes no contacts unless one of the two bodies is dynamic, so a trigger on a static
// or kinematic body (an explosion's area placed without a body) would never notice the static
// ground. After every step this scanner tests each such trigger against the solid colliders
// around it whose bodies are not dynamic either, and reports the pairs that began or stopped
// overlapping. Pairs with a dynamic body are left to Box2D's contacts.
#include <box2d/b2_world.h>

#include <unordered_set>
#include <vector>

#include "engine/physics/ContactNotice.h"
#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

class TriggerOverlapScanner {
 public:
  explicit TriggerOverlapScanner(std::vector<ContactNotice>& out) : out_(out) {}

  void Scan(const std::vector<Collider*>& colliders, const b2World& world, const LayerCollisionMatrix& layers);
  // The collider left the world: its overlaps end now.
  void Forget(Collider& c);
  void Clear();

 private:
  // (trigger, solid collider) pairs, in the order they were found.
  std::vector<ColliderPair> overlapping_;
  std::vector<ColliderPair> current_;
  std::unordered_set<ColliderPair, ColliderPairHash> currentLookup_, previousLookup_;
  std::vector<Collider*> candidates_;
  std::vector<ContactNotice>& out_;
};

}  // namespace engine
