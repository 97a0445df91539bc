/*
 * Keeps the set of trigger pairs that overlapped at the last scan and turns changes to it into
 * enter and exit notices appended to the caller's list. Scan gathers candidates for each trigger,
 * confirms them with an exact overlap test, then compares the new pairs with the remembered ones.
 * Those pairs hold plain pointers that the next Scan dereferences, so a collider has to go through
 * Forget, or Clear, before it is destroyed. Forget reports exits for what it removes, while Clear
 * drops everything silently.
 */
#include "engine/physics/TriggerOverlapScanner.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BroadPhaseQuery.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderOverlap.h"

namespace engine {
namespace {

// The body of a collider that takes part in contacts now, or null.
const b2Body* LiveBody(const Collider& c) {
  if (c.fixtures().empty()) return nullptr;
  const b2Body* body = c.fixtures().front()->GetBody();
  return body->IsEnabled() ? body : nullptr;
}

}  // namespace

void TriggerOverlapScanner::Scan(const std::vector<Collider*>& colliders, const b2World& world,
                                 const LayerCollisionMatrix& layers) {
  current_.clear();
  currentLookup_.clear();
  for (Collider* trigger : colliders) {
    if (!trigger->isTrigger) continue;
    const b2Body* body = LiveBody(*trigger);
    b2AABB box;
    // A trigger skipped here adds no pairs, so any it had last time end with an exit below.
    if (!body || body->GetType() == b2_dynamicBody || !ColliderBox(*trigger, box)) continue;
    const int layer = trigger->object().layer;
    auto eligible = [&](Collider* other) {
      const b2Body* otherBody = LiveBody(*other);
      // The search keeps a collider with several fixtures, or one found by both passes, from being
      // listed twice.
      return other != trigger && !other->isTrigger && otherBody && otherBody != body &&
             otherBody->GetType() != b2_dynamicBody && layers.Collides(layer, other->object().layer) &&
             std::find(candidates_.begin(), candidates_.end(), other) == candidates_.end();
    };
    candidates_.clear();
    ForEachProxyIn(world, box, [&](b2Fixture* f, int) {
      if (Collider* other = ColliderOf(f); other && eligible(other)) candidates_.push_back(other);
      return true;
    });
    // Static outlines are solid inside, where no edge is near enough for the broad phase.
    for (Collider* other : colliders) {
      b2AABB outline;
      if (other->hasSolidLoops() && eligible(other) && ColliderBox(*other, outline) && b2TestOverlap(outline, box))
        candidates_.push_back(other);
    }
    for (Collider* other : candidates_)
      if (CollidersOverlap(*trigger, *other)) {
        current_.push_back({trigger, other});
        currentLookup_.insert({trigger, other});
      }
  }

  // Pairs that stopped overlapping end, then pairs that began start, each in discovery order.
  for (const ColliderPair& p : overlapping_) {
    if (currentLookup_.count(p)) continue;
    ContactNotice n;
    if (MakeNotice(NoticeKind::TriggerExit, *p.first, *p.second, n)) out_.push_back(std::move(n));
  }
  // Rebuilt from overlapping_ rather than kept between scans, because Forget edits only that list.
  previousLookup_.clear();
  previousLookup_.insert(overlapping_.begin(), overlapping_.end());
  for (const ColliderPair& p : current_) {
    if (previousLookup_.count(p)) continue;
    ContactNotice n;
    if (MakeNotice(NoticeKind::TriggerEnter, *p.first, *p.second, n)) out_.push_back(std::move(n));
  }
  // current_ now holds the old pairs, which the next Scan clears while reusing the storage.
  overlapping_.swap(current_);
}

void TriggerOverlapScanner::Forget(Collider& c) {
  std::vector<ColliderPair> ended;
  std::erase_if(overlapping_, [&](const ColliderPair& p) {
    if (!p.Has(&c)) return false;
    ended.push_back(p);
    return true;
  });
  // A pair stays removed even when MakeNotice returns false and no notice goes out.
  for (const ColliderPair& p : ended) {
    ContactNotice n;
    if (MakeNotice(NoticeKind::TriggerExit, *p.first, *p.second, n)) out_.push_back(std::move(n));
  }
}

void TriggerOverlapScanner::Clear() {
  overlapping_.clear();
  current_.clear();
  currentLookup_.clear();
  previousLookup_.clear();
}

}  // namespace engine
