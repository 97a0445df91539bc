#pragma once
// A capsule filling the box `size` centred on the offset: two half circles joined by a
// rectangle. Vertical capsules have their round ends at the top and bottom and a radius of
// half the width; horizontal ones at the left and right and a radius of half the height. A
// capsule whose length is not more than its thickness is a circle of that radius.
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { Vertical, Horizontal };

class CapsuleCollider final : public Collider {
  ENGINE_TYPE(CapsuleCollider, Collider)

 public:
  Vec2 size{0.5f, 1.0f};
  CapsuleDirection direction = CapsuleDirection::Vertical;

 protected:
  void BuildShapes(FixtureBuilder& builder) override;
  bool ShapeFieldsChanged() const override { return !SameValue(size, builtSize_) || direction != builtDirection_; }
  void RememberShapeFields() override {
    builtSize_ = size;
    builtDirection_ = direction;
  }

 private:
  Vec2 builtSize_{};
  CapsuleDirection builtDirection_ = CapsuleDirection::Vertical;
};

}  // namespace engine
