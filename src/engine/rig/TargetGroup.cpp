/*
 * Computes a common centre and box for weighted targets and keeps the group's own object at that
 * centre. Counts decides membership for the emptiness test, the box and the average alike, so the
 * three agree on who belongs. UpdatePosition relies on Center, which takes either the box's middle
 * or the weighted mean.
 */
#include "engine/core/SceneObject.h"
#include "engine/rig/TargetGroup.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_NESTED_STRUCT(TargetGroup, Target) {
  r.Field("target", &TargetGroup::Target::target);
  r.Field("weight", &TargetGroup::Target::weight);
  r.Field("radius", &TargetGroup::Target::radius);
}
ENGINE_REGISTER(TargetGroup) {
  EnumNames::Register(typeid(TargetGroup::PositionMode), {"GroupCenter", "GroupAverage"});
  r.Field("targets", &TargetGroup::targets);
  r.Field("positionMode", &TargetGroup::positionMode);
}

namespace {
bool Counts(const TargetGroup::Target& t) { return t.target && t.weight > 0; }
}  // namespace

// True when no member counts, an empty list included.
bool TargetGroup::IsEmpty() const { return std::none_of(targets.begin(), targets.end(), Counts); }

Bounds TargetGroup::BoundingBox() const {
  bool any = false;
  Vec3 lo, hi;
  for (const Target& t : targets) {
    if (!Counts(t)) continue;
    Vec3 p = t.target->position();
    // A negative radius counts as 0. Members at x = 0 (radius 1) and x = 10 (radius 2) span -1 to
    // 12, centre 5.5.
    float r = std::max(0.0f, t.radius);
    Vec3 a{p.x - r, p.y - r, p.z}, b{p.x + r, p.y + r, p.z};
    if (!any) lo = a, hi = b, any = true;
    else lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)},
         hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
  }
  if (!any) {
    Vec3 here = HasOwner() ? transform().position() : Vec3{};
    return {here, {}};
  }
  return Bounds::FromMinMax(lo, hi);
}

Vec3 TargetGroup::Center() const {
  if (positionMode == PositionMode::GroupCenter) return BoundingBox().center;
  Vec3 sum;
  float weights = 0;
  for (const Target& t : targets)
    if (Counts(t)) sum += t.target->position() * t.weight, weights += t.weight;
  // Avoids dividing by zero when no member counts.
  if (weights <= 0) return HasOwner() ? transform().position() : Vec3{};
  return sum / weights;
}

void TargetGroup::UpdatePosition() {
  if (!HasOwner() || IsEmpty()) return;
  Vec3 c = Center();
  Vec3 here = transform().position();
  // Keeps the object's own z; only x and y follow the members.
  if (c.x != here.x || c.y != here.y) transform().SetPosition({c.x, c.y, here.z});
}

}  // namespace engine
