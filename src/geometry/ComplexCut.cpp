/*
 * Turns a polyline into a closed outline. GetPointsList offsets the stroke to both sides with
 * OffsetSide and joins the sides with a two-point cap at each end. The result is rebuilt from the
 * current points on each call.
 */
#include "geometry/ComplexCut.h"

#include "engine/core/Log.h"
#include "geometry/DoublePair2D.h"
#include "geometry/KitConstants.h"
#include "geometry/OffsetCorner.h"

using plexal::kSixthPi;

namespace {

// The offset side of the whole (closed) point list; the two corners made with the
// wrapped-around neighbours are dropped again when there are enough corners.
PointList OffsetSide(const PointList& points, double d) {
  PointList side;
  side.reserve(points.size());
  const plexal::OffsetCornerOptions options{d, 10.0, true};
  for (const DoublePair2D& triple : DoublePair2D::GetList(points, true)) {
    if (auto corner = plexal::OffsetCorner(*triple.A, *triple.B, *triple.C, options)) side.push_back(corner);
  }
  if (side.size() >= 3) {
    side.erase(side.begin());
    side.pop_back();
  }
  return side;
}

// Push moves the point it is called on, so each cap point starts from a copy of the tip. At 30
// degrees off the stroke's line, a push of 2d lies 2d * 0.5 = d to the side, level with the offset
// sides.
void AppendCap(PointList& out, const Vector2D& tip, const Vector2D& before, double d) {
  const double theta = Vector2D::Atan2(tip, before);
  auto first = tip.Copy();
  first->Push(theta - kSixthPi, 2 * d);
  auto second = tip.Copy();
  second->Push(theta + kSixthPi, 2 * d);
  out.push_back(first);
  out.push_back(second);
}

}  // namespace

ComplexCut ComplexCut::Create(PointListPtr pointsList, float size) {
  ComplexCut cut;
  cut.pointsList = std::move(pointsList);
  cut.size = size;
  return cut;
}

PointListPtr ComplexCut::GetPointsList(float multiplier) const {
  auto result = std::make_shared<PointList>();
  if (!pointsList) {
    engine::Log::Warning("Plexal: Complex Cut generation issue");
    return result;
  }
  const PointList points = *pointsList;
  if (points.size() < 2) return result;
  const float d = size * multiplier;

  PointList right, left;
  // A two-point stroke has no inner corners, so its outline is just the four cap points.
  if (points.size() >= 3) {
    right = OffsetSide(points, d);
    left = OffsetSide(points, -d);
  }

  result->reserve(right.size() + left.size() + 4);
  result->insert(result->end(), right.begin(), right.end());
  AppendCap(*result, *points[points.size() - 1], *points[points.size() - 2], d);
  // The left side is added in reverse so that the outline runs back to the start instead of
  // crossing itself.
  result->insert(result->end(), left.rbegin(), left.rend());
  AppendCap(*result, *points[0], *points[1], d);
  return result;
}
