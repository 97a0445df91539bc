/*
 * Lists a point list's edges as pairs; with connect, a single point yields one pair joining it to
 * itself.
 */
#include "geometry/Pair2D.h"

std::vector<Pair2D> Pair2D::GetList(const PointList& list, bool connect) {
  std::vector<Pair2D> result;
  if (list.empty()) return result;
  result.reserve(list.size());
  if (connect) result.emplace_back(list.back(), list.front());
  for (size_t i = 0; i + 1 < list.size(); ++i) result.emplace_back(list[i], list[i + 1]);
  return result;
}
