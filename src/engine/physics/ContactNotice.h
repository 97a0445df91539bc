#pragma once
// Contact and trigger notices: gathered while the world steps, delivered after it, to the
// components of both objects (and of each collider's body object when that is another).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Body2D;

enum class NoticeKind : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

// An unordered pair of colliders, stored with the lower address first.
struct ColliderPair {
  Collider* first = nullptr;
  Collider* second = nullptr;
  static ColliderPair Of(Collider* a, Collider* b) { return std::less<Collider*>()(a, b) ? ColliderPair{a, b} : ColliderPair{b, a}; }
  bool Has(const Collider* c) const { return first == c || second == c; }
  bool operator==(const ColliderPair&) const = default;
};

struct ColliderPairHash {
  size_t operator()(const ColliderPair& p) const {
    const auto x = reinterpret_cast<uintptr_t>(p.first), y = reinterpret_cast<uintptr_t>(p.second);
    return std::hash<uintptr_t>()(x * 0x9E3779B97F4A7C15ull ^ y);
  }
};

struct ContactNotice {
  NoticeKind kind = NoticeKind::CollisionEnter;
  // Shared ownership keeps both sides readable until delivery, even when destroyed meanwhile.
  std::shared_ptr<Collider> a, b;
  std::shared_ptr<Body2D> bodyA, bodyB;  // the colliders' bodies when the notice was made
  std::vector<Vec2> points;              // world contact points (collision enter only)
  std::vector<float> separations;
  Vec2 normal;                           // from a towards b
  Vec2 velocityA, velocityB;             // body velocities at the first contact point
};

// A notice about `a` and `b` with their bodies and body velocities (at `at` when given);
// false when either collider is being torn down and can no longer be shared.
bool MakeNotice(NoticeKind kind, Collider& a, Collider& b, ContactNotice& out, const Vec2* at = nullptr);

// Calls OnContactBegin/Exit or OnOverlapBegin/Exit on the live, enabled components of the
// objects involved, side a first, in the order of the list.
void DeliverNotices(const std::vector<ContactNotice>& notices);

}  // namespace engine
