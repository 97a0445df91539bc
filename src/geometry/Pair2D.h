#pragma once
// A segment from A to B. It holds its two point objects, so moving a point moves the
// segment, and reassigning A or B of a shared pair is seen by everything holding the pair.
#include <memory>
#include <vector>

#include "geometry/Vector2D.h"

class Pair2D;
using Pair2DPtr = std::shared_ptr<Pair2D>;

class Pair2D {
 public:
  Vector2DPtr A;
  Vector2DPtr B;

  Pair2D(Vector2DPtr pointA, Vector2DPtr pointB) : A(std::move(pointA)), B(std::move(pointB)) {}
  // Two new points from single-precision vectors.
  Pair2D(engine::Vec2 pointA, engine::Vec2 pointB)
      : A(std::make_shared<Vector2D>(pointA)), B(std::make_shared<Vector2D>(pointB)) {}

  // A shared pair of two new points at the origin.
  static Pair2DPtr Zero() { return std::make_shared<Pair2D>(Vector2D::Zero(), Vector2D::Zero()); }

  // The edges of a point list, holding the list's own points. With `connect` the closing
  // edge (last, first) comes first and there are n edges for n points; without it the
  // n - 1 edges (p0, p1) ... (pn-2, pn-1).
  static std::vector<Pair2D> GetList(const PointList& list, bool connect = true);
};
