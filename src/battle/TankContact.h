#pragma once
// Tanks are kinematic bodies, and kinematic bodies make no contacts with each other, so a
// tank asks before it moves whether it would run into another tank. A tank is blocked when
// its colliders, moved by the step, would overlap a collider of another tank on a layer that
// its own layer collides with (the physics layer matrix decides whether tanks collide at
// all), and that tank lies ahead in the step's direction. A tank that already overlaps
// another may always move away from it. The ground probes, the hop's height and rockets are
// not affected: only movement toward another tank is held back.
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace TankContact {

// Whether moving `tank` by `step` (world units) runs it into another tank.
bool Blocked(const engine::SceneObject& tank, engine::Vec2 step);

}  // namespace TankContact
