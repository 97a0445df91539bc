#pragma once
// An open line through `points` (plus the offset) that collides on both sides.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class EdgeCollider final : public Collider {
  ENGINE_TYPE(EdgeCollider, Collider)

 public:
  std::vector<Vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

  int pointCount() const { return static_cast<int>(points.size()); }
  // A line has no inside: always false.
  bool OverlapPoint(Vec2) const override { return false; }

 protected:
  void BuildShapes(FixtureBuilder& builder) override;
  bool ShapeFieldsChanged() const override { return !SameValue(points, builtPoints_); }
  void RememberShapeFields() override { builtPoints_ = points; }

 private:
  std::vector<Vec2> builtPoints_;
};

}  // namespace engine
