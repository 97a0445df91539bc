#include "geometry/OffsetCorner.h"

#include <cmath>

#include "geometry/KitConstants.h"
#include "geometry/Math2D.h"

namespace plexal {

namespace {

// The displacement Vector2D::Push(rot, distance) applies, computed once for reuse.
Vector2D PushOffset(double rot, double distance) { return {std::cos(rot) * distance, std::sin(rot) * distance}; }

}  // namespace

Vector2DPtr OffsetCorner(const Vector2D& prev, const Vector2D& p, const Vector2D& next,
                         const OffsetCornerOptions& options) {
  double rA = Vector2D::Atan2(p, prev);
  double rC = Vector2D::Atan2(p, next);
  if (options.singleAngles) {
    rA = static_cast<float>(rA);
    rC = static_cast<float>(rC);
  }
  const double d = options.distance;

  // Line 1: the edge prev -> p moved sideways, prolonged past p.
  const Vector2D sideA = PushOffset(rA - kHalfPi, d);
  const Vector2D reachA = PushOffset(rA, options.reach);
  Vector2D a1 = prev, a2 = p;
  a1.Inc(sideA);
  a2.Inc(sideA);
  a2.Inc(reachA);

  // Line 2: the edge next -> p moved sideways, prolonged past p.
  const Vector2D sideC = PushOffset(rC + kHalfPi, d);
  const Vector2D reachC = PushOffset(rC, options.reach);
  Vector2D c1 = next, c2 = p;
  c1.Inc(sideC);
  c2.Inc(sideC);
  c2.Inc(reachC);

  Vector2D corner;
  if (!Math2D::SegmentIntersection(a1, a2, c1, c2, corner)) return nullptr;
  return std::make_shared<Vector2D>(corner);
}

}  // namespace plexal
