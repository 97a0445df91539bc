/*
 * Implements the trigonometric and transform operations of the double-precision point. Angles are
 * in radians, and Push changes the point in place, while RotToVec and InverseTransformPoint return
 * newly allocated points.
 */
#include "geometry/Vector2D.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "geometry/Mathd.h"

void Vector2D::Push(double rot, double distance) {
  x += std::cos(rot) * distance;
  y += std::sin(rot) * distance;
}

void Vector2D::Push(double rot, double distance, engine::Vec2 scale) {
  x += std::cos(rot) * distance * scale.x;
  y += std::sin(rot) * distance * scale.y;
}

Vector2DPtr Vector2D::RotToVec(double rotation) { return New(std::cos(rotation), std::sin(rotation)); }

double Vector2D::VecToRot(engine::Vec2 vec) { return std::atan2(vec.y, vec.x); }

double Vector2D::Atan2(const Vector2D& a, const Vector2D& b) { return std::atan2(a.y - b.y, a.x - b.x); }

double Vector2D::Atan2(engine::Vec2 a, engine::Vec2 b) {
  const float dy = a.y - b.y;
  const float dx = a.x - b.x;
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

double Vector2D::Distance(const Vector2D& a, const Vector2D& b) { return Mathd::Distance(a.x, a.y, b.x, b.y); }

Vector2DPtr Vector2D::InverseTransformPoint(const engine::Transform& transform) const {
  // The point enters the transform at z = 0, and the local z is dropped, so depth from a tilted
  // transform is lost.
  const engine::Vec3 local = transform.PointToLocal(ToVector3(0));
  return New(local.x, local.y);
}
