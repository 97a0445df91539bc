#pragma once
// What a collision notice tells the components of each of the two objects that touch.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Body2D;

struct ContactPoint {
  Vec2 point;              // world space
  Vec2 normal;             // unit, from the other collider towards the receiving one
  float separation = 0;    // negative when the shapes overlap
};

struct Collision {
  Collider* collider = nullptr;     // the other object's collider
  Body2D* body = nullptr;           // the body that collider belongs to; null when it has none
  Collider* ownCollider = nullptr;  // the receiving object's collider
  Body2D* ownBody = nullptr;
  std::vector<ContactPoint> contacts;  // where the shapes first touched; empty on exit
  Vec2 normal;                         // from the other collider towards the receiving one
  // The receiving body's velocity minus the other's, at the first contact point (at the
  // bodies' centres when there is none); world units per second.
  Vec2 relativeVelocity;
};

}  // namespace engine
