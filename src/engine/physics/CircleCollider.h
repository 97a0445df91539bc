#pragma once
// A circle centred on the offset; its radius grows with the larger of the x and y scales.
#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider final : public Collider {
  ENGINE_TYPE(CircleCollider, Collider)

 public:
  float radius = 0.5f;

 protected:
  void BuildShapes(FixtureBuilder& builder) override;
  bool ShapeFieldsChanged() const override { return !SameValue(radius, builtRadius_); }
  void RememberShapeFields() override { builtRadius_ = radius; }

 private:
  float builtRadius_ = 0;
};

}  // namespace engine
