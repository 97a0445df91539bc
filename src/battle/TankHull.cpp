#include "battle/TankHull.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"

using namespace engine;

TankHull TankHull::Of(const SceneObject& tank) {
  for (const BoxCollider* box : tank.GetAll<BoxCollider>()) {
    if (box->isTrigger || !box->IsLive()) continue;
    const Vec3 scale = tank.transform().worldScale();
    return {true,
            {box->offset.x * scale.x, box->offset.y * scale.y},
            {std::fabs(box->size.x * scale.x) + 2 * box->edgeRadius, std::fabs(box->size.y * scale.y) + 2 * box->edgeRadius}};
  }
  return {};
}

Vec2 TankHull::CentreAt(Vec2 position, float degrees) const {
  return position + Quat::FromZDegrees(degrees).Rotate(Vec3(center)).xy();
}

namespace {
// A box in the world: centre, unit axes and half extents along them.
struct WorldBox {
  Vec2 centre, axisX, axisY;
  float halfX = 0, halfY = 0;
  // Half the box's extent along a unit direction.
  float Reach(Vec2 d) const { return halfX * std::fabs(Vec2::Dot(axisX, d)) + halfY * std::fabs(Vec2::Dot(axisY, d)); }
};

WorldBox Place(const TankHull& hull, Vec2 position, float degrees, float skin) {
  const float r = degrees * kDeg2Rad;
  const Vec2 x{std::cos(r), std::sin(r)};
  return {hull.CentreAt(position, degrees), x, {-x.y, x.x}, std::max(hull.size.x / 2 - skin, 0.0f),
          std::max(hull.size.y / 2 - skin, 0.0f)};
}
}  // namespace

bool TankHull::Overlap(const TankHull& a, Vec2 pa, float da, const TankHull& b, Vec2 pb, float db, float skin) {
  if (!a.valid || !b.valid) return false;
  const WorldBox boxA = Place(a, pa, da, skin), boxB = Place(b, pb, db, skin);
  const Vec2 between = boxB.centre - boxA.centre;
  // Two boxes are apart when one of their four edge directions separates them.
  for (Vec2 axis : {boxA.axisX, boxA.axisY, boxB.axisX, boxB.axisY})
    if (std::fabs(Vec2::Dot(between, axis)) >= boxA.Reach(axis) + boxB.Reach(axis)) return false;
  return true;
}
