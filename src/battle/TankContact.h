#pragma once
// Tanks are kinematic bodies, and kinematic bodies make no contacts with each other, so a
// tank asks before it moves whether it would run into another tank: tanks stop at each other
// and never climb, sink into or stand inside one another. Only tanks on layers that collide
// (the physics layer matrix) count, and only their hulls (TankHull), placed from their
// transforms, so a tank moved earlier in the frame is seen where it is now.
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace TankContact {

// Hulls closer than this into each other on every side still count as touching, not
// overlapping (Blocked stops a step at any overlap, so a stopped tank is never caught).
constexpr float kTouchSkin = 0.01f;

// Whether moving `tank` by `step` (world units) runs it into another tank: the step would
// make the hulls overlap, and the other tank lies ahead in the step's direction. A tank that
// already overlaps another may always move away from it. `lift` is how far the tank stands
// above its place on the ground now (a hop): it is tested where it will come down, so a hop
// never carries it over the other tank.
bool Blocked(const engine::SceneObject& tank, engine::Vec2 step, engine::Vec2 lift = {});

// Another tank whose hull overlaps `tank`'s hull with `tank` at `position` turned by
// `degrees` (by more than kTouchSkin), or null.
const engine::SceneObject* Overlapping(const engine::SceneObject& tank, engine::Vec2 position, float degrees);

}  // namespace TankContact
