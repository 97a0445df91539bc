#pragma once
// Visits the fixture children whose broad-phase boxes overlap a box, child by child (a chain
// loop reports each of its edges separately).
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

namespace engine {

// fn(b2Fixture*, int childIndex); the visit stops when it returns false.
template <class Fn>
void ForEachProxyIn(const b2World& world, const b2AABB& box, Fn&& fn) {
  const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
  struct Visitor {
    const b2BroadPhase& broadPhase;
    Fn& fn;
    bool QueryCallback(int32 proxyId) {
      auto* proxy = static_cast<b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
      return fn(proxy->fixture, static_cast<int>(proxy->childIndex));
    }
  } visitor{broadPhase, fn};
  broadPhase.Query(&visitor, box);
}

}  // namespace engine
