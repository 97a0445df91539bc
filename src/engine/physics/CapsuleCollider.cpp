/*
 * Turns a size and a direction into fixtures: two circles and a box between them, or one circle
 * when there is no straight part.
 */
#include "engine/physics/CapsuleCollider.h"

#include <box2d/b2_common.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/FixtureBuilder.h"

namespace engine {

ENGINE_REGISTER(CapsuleCollider) {
  EnumNames::Register(typeid(CapsuleDirection), {"Vertical", "Horizontal"});
  r.Field("size", &CapsuleCollider::size);
  r.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::BuildShapes(FixtureBuilder& builder) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
  if (!(size.x > 0) || !(size.y > 0)) {
    Log::Warning("Physics: {}: a capsule of size {} x {} has no area; left out", Describe(), size.x, size.y);
    return;
  }
  // Work in the body's frame, where the scale has been applied.
  const Affine2D& m = builder.toBody();
  const Vec2 center = m.Apply({});
  const Vec2 xAxis = m.ApplyLinear({1, 0}), yAxis = m.ApplyLinear({0, 1});
  const float width = size.x * m.XScale(), height = size.y * m.YScale();
  const bool vertical = direction == CapsuleDirection::Vertical;
  const Vec2 along = (vertical ? yAxis : xAxis).Normalized();
  const float radius = 0.5f * (vertical ? width : height);
  // Vertical, size 0.5 x 1, scale 1: the radius is 0.25 and this is 0.5 * (1 - 0.5) = 0.25. A
  // capsule thicker than long would come out negative and is clamped to 0.
  const float halfStraight = std::max(0.0f, 0.5f * ((vertical ? height : width) - 2 * radius));
  if (halfStraight <= b2_linearSlop || along.SqrLength() == 0) {
    builder.AddBodyCircle(center, radius);
    return;
  }
  const Vec2 across{-along.y, along.x};
  const Vec2 top = center + along * halfStraight, bottom = center - along * halfStraight;
  builder.AddBodyCircle(top, radius);
  builder.AddBodyCircle(bottom, radius);
  // Counter-clockwise: `across` points to the left of `along`, so the right-hand side comes first,
  // going up.
  const Vec2 box[4] = {bottom - across * radius, top - across * radius, top + across * radius,
                       bottom + across * radius};
  builder.AddBodyPolygon(box, 4);
}

}  // namespace engine
