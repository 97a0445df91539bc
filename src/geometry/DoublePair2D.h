#pragma once
// A vertex B with its predecessor A and successor C.
#include <vector>

#include "geometry/Vector2D.h"

class DoublePair2D {
 public:
  Vector2DPtr A;  // predecessor
  Vector2DPtr B;  // the vertex
  Vector2DPtr C;  // successor

  DoublePair2D(Vector2DPtr pointA, Vector2DPtr pointB, Vector2DPtr pointC)
      : A(std::move(pointA)), B(std::move(pointB)), C(std::move(pointC)) {}

  // One triple per point, in list order, wrapping around at both ends. The list is always
  // read as closed; `connect` is accepted for symmetry with Pair2D::GetList only. A point
  // object that occurs twice takes the neighbours of its first occurrence.
  static std::vector<DoublePair2D> GetList(const PointList& list, bool connect = true);
};

namespace plexal {
// For every position of `list`, the position of the first occurrence of the same point
// object (usually the position itself).
std::vector<size_t> FirstOccurrences(const PointList& list);
}  // namespace plexal
