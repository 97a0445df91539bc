#pragma once
// Turns Box2D's per-fixture contact callbacks into one enter and one exit per collider pair:
// a collider made of several fixtures (a capsule, convex pieces, chain loops) touching
// another counts its touching fixture pairs and reports the first and the last.
#include <box2d/b2_world_callbacks.h>

#include <unordered_map>
#include <vector>

#include "engine/physics/ContactNotice.h"

namespace engine {

class ContactTracker final : public b2ContactListener {
 public:
  explicit ContactTracker(std::vector<ContactNotice>& out) : out_(out) {}

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // While the fixtures of these colliders are replaced (a rebuild, a new body), pairs that
  // stop touching wait instead of ending: if the new fixtures touch the same collider during
  // the next step, nothing is reported.
  void BeginReplacing(Collider& c) { replacing_.push_back(&c); }
  void EndReplacing() { replacing_.clear(); }
  // After a step: waiting pairs that did not touch again end now.
  void SettleReplaced();
  // The collider left the world (its fixtures are gone): its waiting pairs end now.
  void Forget(Collider& c);
  bool AreTouching(Collider& a, Collider& b) const;
  void Clear();

 private:
  struct PairState {
    int touching = 0;      // fixture pairs touching now
    bool trigger = false;  // a sensor is involved: trigger notices
  };
  struct WaitingPair {
    ColliderPair pair;
    bool trigger;
  };
  bool IsReplacing(const ColliderPair& p) const;

  std::unordered_map<ColliderPair, PairState, ColliderPairHash> pairs_;
  std::vector<WaitingPair> waiting_;
  std::vector<Collider*> replacing_;
  std::vector<ContactNotice>& out_;
};

}  // namespace engine
