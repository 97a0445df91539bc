#pragma once
// Conversions between engine vectors and Box2D's, and the collider behind a fixture.
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/shape/PathGeometry.h"

namespace engine {

class Collider;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 ToVec2(const b2Vec2& v) { return {v.x, v.y}; }
inline std::vector<b2Vec2> ToB2(const Path& path) {
  std::vector<b2Vec2> points(path.size());
  for (size_t i = 0; i < path.size(); ++i) points[i] = ToB2(path[i]);
  return points;
}

inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Every fixture the engine makes carries its collider in its user data.
inline Collider* ColliderOf(const b2Fixture* fixture) {
  // (Box2D 2.4 reads user data through a non-const accessor only.)
  return fixture ? reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer) : nullptr;
}

}  // namespace engine
