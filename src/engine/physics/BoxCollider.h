#pragma once
// A rectangle centred on the offset, optionally with rounded edges.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ENGINE_TYPE(BoxCollider, Collider)

 public:
  Vec2 size{1, 1};
  // Rounds the corners and grows the box by this much on every side (contacts only; ray
  // casts and point tests see the sharp box).
  float edgeRadius = 0;

 protected:
  void BuildShapes(FixtureBuilder& builder) override;
  bool ShapeFieldsChanged() const override { return !SameValue(size, builtSize_) || !SameValue(edgeRadius, builtEdgeRadius_); }
  void RememberShapeFields() override {
    builtSize_ = size;
    builtEdgeRadius_ = edgeRadius;
  }

 private:
  Vec2 builtSize_{};
  float builtEdgeRadius_ = 0;
};

}  // namespace engine
