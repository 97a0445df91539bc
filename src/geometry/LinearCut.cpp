/*
 * Turns a segment into the four corners of a thick stroke by pushing each end diagonally outwards.
 */
#include "geometry/LinearCut.h"

#include "engine/core/Log.h"
#include "geometry/KitConstants.h"

using plexal::kPi;
using plexal::kQuarterPi;

LinearCut LinearCut::Create(Pair2DPtr pair, float size) {
  LinearCut cut;
  cut.pairCut = std::move(pair);
  cut.size = size;
  return cut;
}

PointListPtr LinearCut::GetPointsList(float multiplier) const {
  auto result = std::make_shared<PointList>();
  if (!pairCut || !pairCut->A || !pairCut->B) {
    engine::Log::Warning("Plexal: Linear Cut generation issue");
    return result;
  }
  const Vector2D& a = *pairCut->A;
  const Vector2D& b = *pairCut->B;
  // The angle points from B to A. For A = (10,0), B = (0,0) and d = sqrt(2), the corners are
  // (11,1), (11,-1), (-1,-1), (-1,1).
  const double r = Vector2D::Atan2(a, b);
  const float d = size * multiplier;
  const auto pushed = [&](const Vector2D& from, double rot) {
    auto p = from.Copy();
    p->Push(rot, d);
    return p;
  };
  result->push_back(pushed(a, r + kQuarterPi));
  result->push_back(pushed(a, r - kQuarterPi));
  result->push_back(pushed(b, r + kQuarterPi + kPi));
  result->push_back(pushed(b, r - kQuarterPi + kPi));
  return result;
}
