#pragma once
// A double-precision 2D point. Points are shared objects: pairs, polygons and cuts hold
// them through std::shared_ptr, so an in-place change (Set, Inc, Dec, Push) is seen by
// every holder.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class Vector2D;
using Vector2DPtr = std::shared_ptr<Vector2D>;
// An ordered list of shared points; polygons and cuts hold such lists by reference too.
using PointList = std::vector<Vector2DPtr>;
using PointListPtr = std::shared_ptr<PointList>;

class Vector2D {
 public:
  double x = 0;
  double y = 0;

  Vector2D() = default;
  Vector2D(double px, double py) : x(px), y(py) {}
  explicit Vector2D(engine::Vec2 point) : x(point.x), y(point.y) {}

  static Vector2DPtr New(double px, double py) { return std::make_shared<Vector2D>(px, py); }
  static Vector2DPtr Zero() { return New(0, 0); }
  Vector2DPtr Copy() const { return New(x, y); }

  void Set(double px, double py) { x = px; y = py; }
  void Set(const Vector2D& point) { x = point.x; y = point.y; }
  void Inc(double px, double py) { x += px; y += py; }
  void Inc(const Vector2D& point) { x += point.x; y += point.y; }
  void Dec(double px, double py) { x -= px; y -= py; }
  void Dec(const Vector2D& point) { x -= point.x; y -= point.y; }
  // Moves the point `distance` along the direction `rot` (radians).
  void Push(double rot, double distance);
  // As above, with the offset scaled per axis.
  void Push(double rot, double distance, engine::Vec2 scale);

  static Vector2DPtr RotToVec(double rotation);
  static double VecToRot(engine::Vec2 vec);
  // Direction from `b` to `a`: atan2(a.y - b.y, a.x - b.x).
  static double Atan2(const Vector2D& a, const Vector2D& b);
  // The same on single-precision vectors: subtracts in single precision first.
  static double Atan2(engine::Vec2 a, engine::Vec2 b);
  static double Distance(const Vector2D& a, const Vector2D& b);

  engine::Vec2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  engine::Vec3 ToVector3(float z = 0) const { return {static_cast<float>(x), static_cast<float>(y), z}; }

  // This point, in single precision, carried from world space into the transform's space.
  Vector2DPtr InverseTransformPoint(const engine::Transform& transform) const;
};

inline Vector2D operator+(const Vector2D& a, const Vector2D& b) { return {a.x + b.x, a.y + b.y}; }
