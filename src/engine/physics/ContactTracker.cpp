/*
 * Counts touching fixture pairs per collider pair, appending an enter notice when the count leaves
 * zero and an exit when it returns there. During a replacement the exit goes to a waiting list;
 * BeginContact takes it off when the pair touches anew, and SettleReplaced or Forget turns what
 * remains into exits. The callbacks run inside Box2D, so they only append notices and leave
 * calling components to later delivery.
 */
#include "engine/physics/ContactTracker.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>

#include <algorithm>

#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"

namespace engine {

bool ContactTracker::IsReplacing(const ColliderPair& p) const {
  for (const Collider* c : replacing_)
    if (p.Has(c)) return true;
  return false;
}

void ContactTracker::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* ca = ColliderOf(fa);
  Collider* cb = ColliderOf(fb);
  if (!ca || !cb || ca == cb) return;
  const ColliderPair key = ColliderPair::Of(ca, cb);
  PairState& state = pairs_[key];
  // When a capsule's circle and then its box reach a floor, the count goes 0, 1, 2, and only the
  // first contact passes this line.
  if (state.touching++ > 0) return;
  // Set by the first fixture pair and kept until the count is back at zero, so the exit is of the
  // same kind as the enter.
  state.trigger = fa->IsSensor() || fb->IsSensor();

  // A pair whose fixtures were just replaced and that touches again stays silent.
  auto waiting = std::find_if(waiting_.begin(), waiting_.end(), [&](const WaitingPair& w) { return w.pair == key; });
  if (waiting != waiting_.end()) {
    // Both values are read before the erase, which invalidates the iterator.
    const bool sameKind = waiting->trigger == state.trigger;
    const bool trigger = waiting->trigger;
    waiting_.erase(waiting);
    if (sameKind) return;
    // The pair came back as the other kind, for instance after isTrigger changed, so the old kind
    // is closed before the new one opens.
    ContactNotice exit;
    if (MakeNotice(trigger ? NoticeKind::TriggerExit : NoticeKind::CollisionExit, *key.first, *key.second, exit))
      out_.push_back(std::move(exit));
  }

  ContactNotice n;
  // Box2D makes no manifold points for sensors, so a trigger notice has none to read.
  if (state.trigger) {
    if (MakeNotice(NoticeKind::TriggerEnter, *key.first, *key.second, n)) out_.push_back(std::move(n));
    return;
  }
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  // Only the first pointCount entries of the world manifold are filled in.
  const int count = contact->GetManifold()->pointCount;
  const Vec2 first = count > 0 ? ToVec2(world.points[0]) : Vec2{};
  if (!MakeNotice(NoticeKind::CollisionEnter, *key.first, *key.second, n, count > 0 ? &first : nullptr)) return;
  // Box2D's normal runs from fixture A to fixture B; the notice's from key.first to key.second.
  n.normal = key.first == ca ? ToVec2(world.normal) : -ToVec2(world.normal);
  for (int i = 0; i < count; ++i) {
    n.points.push_back(ToVec2(world.points[i]));
    n.separations.push_back(world.separations[i]);
  }
  out_.push_back(std::move(n));
}

void ContactTracker::EndContact(b2Contact* contact) {
  Collider* ca = ColliderOf(contact->GetFixtureA());
  Collider* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb || ca == cb) return;
  const ColliderPair key = ColliderPair::Of(ca, cb);
  auto it = pairs_.find(key);
  // Going from 2 to 1 stops here; going from 1 to 0 ends the pair.
  if (it == pairs_.end() || --it->second.touching > 0) return;
  const bool trigger = it->second.trigger;
  // Erased even when the pair goes on to wait, so a touch by the new fixtures counts from zero and
  // reaches the search in waiting_.
  pairs_.erase(it);
  if (IsReplacing(key)) {
    waiting_.push_back({key, trigger});
    return;
  }
  ContactNotice n;
  if (MakeNotice(trigger ? NoticeKind::TriggerExit : NoticeKind::CollisionExit, *key.first, *key.second, n))
    out_.push_back(std::move(n));
}

// Run before the step, this would report exits for pairs whose new fixtures have not yet had a
// chance to touch.
void ContactTracker::SettleReplaced() {
  std::vector<WaitingPair> ended;
  ended.swap(waiting_);
  for (const WaitingPair& w : ended) {
    ContactNotice n;
    if (MakeNotice(w.trigger ? NoticeKind::TriggerExit : NoticeKind::CollisionExit, *w.pair.first, *w.pair.second, n))
      out_.push_back(std::move(n));
  }
}

// Once c can no longer be shared, MakeNotice returns false and these exits are dropped.
void ContactTracker::Forget(Collider& c) {
  std::vector<WaitingPair> ended;
  std::erase_if(waiting_, [&](const WaitingPair& w) {
    if (!w.pair.Has(&c)) return false;
    ended.push_back(w);
    return true;
  });
  for (const WaitingPair& w : ended) {
    ContactNotice n;
    if (MakeNotice(w.trigger ? NoticeKind::TriggerExit : NoticeKind::CollisionExit, *w.pair.first, *w.pair.second, n))
      out_.push_back(std::move(n));
  }
  // Its fixtures are gone, so every touching pair has ended already; drop any leftover.
  std::erase_if(pairs_, [&](const auto& entry) { return entry.first.Has(&c); });
}

// Waiting pairs count as not touching, since EndContact has taken them out of pairs_.
bool ContactTracker::AreTouching(Collider& a, Collider& b) const {
  auto it = pairs_.find(ColliderPair::Of(&a, &b));
  return it != pairs_.end() && it->second.touching > 0;
}

// Reports no exits; notices already in out_ stay there.
void ContactTracker::Clear() {
  pairs_.clear();
  waiting_.clear();
  replacing_.clear();
}

}  // namespace engine
