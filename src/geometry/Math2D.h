#pragma once
// Overlap and containment tests on points, segments and polygon outlines.
#include "engine/core/Math.h"
#include "geometry/Pair2D.h"
#include "geometry/Polygon2D.h"

struct Math2D {
  // Quadrant winding count on the outline (holes are not considered). Points on a vertex or
  // edge are classified by the quadrant rule: an equal coordinate counts as neither left of
  // nor below the test point. Fewer than three outline points: false.
  static bool PointInPoly(const Vector2D& point, const Polygon2D& poly);
  // Position of `vert` around `axis`: 1 lower left, 2 lower right, 3 upper right, 4 upper left.
  static int GetQuad(const Vector2D& axis, const Vector2D& vert);

  // Intersection of two segments, both ends included, or null. Nearly parallel segments
  // (|cross product| < 0.0001, unnormalised) never intersect.
  static Vector2DPtr GetPointLineIntersectLine(const Pair2D& lineA, const Pair2D& lineB);
  static bool LineIntersectLine(const Pair2D& lineA, const Pair2D& lineB);
  // The same on four points, without making the intersection point.
  static bool SegmentsIntersect(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2);
  // The same on four points, writing the intersection into `out` when there is one.
  static bool SegmentIntersection(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2,
                                  Vector2D& out);

  // Some closed outline edge of A meets some closed outline edge of B.
  static bool PolyIntersectPoly(const Polygon2D& polyA, const Polygon2D& polyB);
  // B's outline lies inside A's outline (A's holes ignored); an empty B is inside nothing.
  static bool PolyInPoly(const Polygon2D& polyA, const Polygon2D& polyB);
  // The outlines cross, or one lies inside the other.
  static bool PolyCollidePoly(const Polygon2D& polyA, const Polygon2D& polyB);

  // Single-precision box of the points; an empty list gives (1e10, 1e10) sized 2e10 x 2e10.
  static engine::Rect GetBounds(const PointList& pointsList);
  static engine::Rect GetBounds(const Pair2D& pair);
};
