#pragma once
// Marks the battlefield's sprite-shape terrain and offers a simple deformation of its
// spline: control points inside a collider sink. The shot sequence holes the terrain
// through its destructible component instead.
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteShapeController.h"

class Ground : public engine::Behaviour {
  ENGINE_TYPE(Ground, engine::Behaviour)

 public:
  static engine::Ref<Ground> instance;

  // The control points of the shape controller below (null without a controller).
  engine::Spline* spline = nullptr;
  engine::Ref<engine::SpriteShapeController> shapeController;

  // Moves every control point that `expCollider` contains down by `radius`; `center` is
  // not read.
  void Deform(engine::Vec3 center, float radius, engine::Ref<engine::Collider> expCollider);

  void OnCreate() override;
};
