#pragma once
// A tank's hull: the first solid box collider on the tank, in the tank's own units (scaled
// by the tank's world scale), and where it lies for a given pose of the tank. The ground
// glue keeps it out of the ground; tanks keep their hulls out of each other.
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

struct TankHull {
  bool valid = false;
  engine::Vec2 center;  // local, scaled
  engine::Vec2 size;    // scaled, with the box's rounded edge

  static TankHull Of(const engine::SceneObject& tank);

  // The hull's centre in the world with the tank's origin at `position` turned by `degrees`.
  engine::Vec2 CentreAt(engine::Vec2 position, float degrees) const;

  // Whether hull `a` with its tank at (`pa`, `da`) and hull `b` with its tank at (`pb`, `db`)
  // overlap once each is made `skin` smaller on every side (boxes that only touch do not).
  static bool Overlap(const TankHull& a, engine::Vec2 pa, float da, const TankHull& b, engine::Vec2 pb, float db,
                      float skin);
};
