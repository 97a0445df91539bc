#pragma once
// A closed spline of control points. A segment between two straight points is a straight
// line; at a smooth point the curve passes through with a tangent parallel to the line from
// the point before to the point after (Catmull-Rom tangents on cubic Bézier segments).
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

enum class SplinePointMode : uint8_t { Straight, Smooth };

struct SplinePoint {
  ENGINE_STRUCT(SplinePoint)
  Vec3 position;
  SplinePointMode mode = SplinePointMode::Straight;
  bool operator==(const SplinePoint&) const = default;
};

struct Spline {
  ENGINE_STRUCT(Spline)
  std::vector<SplinePoint> points;

  int GetPointCount() const { return int(points.size()); }
  // Out-of-range indices log an error; reads then give (0, 0, 0) / Straight.
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, Vec3 position);
  SplinePointMode GetMode(int index) const;
  void SetMode(int index, SplinePointMode mode);
  // Inserts before `index` (0..count).
  void InsertPointAt(int index, Vec3 position, SplinePointMode mode = SplinePointMode::Straight);
  void RemovePointAt(int index);
  void Clear() { points.clear(); }

  // The closed outline: each segment cut into `detail` pieces (straight ones are not cut).
  std::vector<Vec2> SampleOutline(int detail) const;
  bool operator==(const Spline&) const = default;
};

}  // namespace engine
