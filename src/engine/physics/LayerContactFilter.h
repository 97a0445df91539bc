#pragma once
// Box2D's contact filter, decided by the layers of the fixtures' objects. (Box2D's own filter
// bits have room for 16 layers; this covers all 32.)
#include <box2d/b2_world_callbacks.h>

#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

class LayerContactFilter final : public b2ContactFilter {
 public:
  explicit LayerContactFilter(const LayerCollisionMatrix& layers) : layers_(layers) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  const LayerCollisionMatrix& layers_;
};

}  // namespace engine
