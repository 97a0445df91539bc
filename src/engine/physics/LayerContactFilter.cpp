/*
 * Finds the colliders behind two fixtures and looks up their objects' current layers in the matrix
 * on each call.
 */
#include "engine/physics/LayerContactFilter.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"

namespace engine {

bool LayerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider* ca = ColliderOf(a);
  const Collider* cb = ColliderOf(b);
  // Without a collider there is no layer to look up, so the pair collides.
  if (!ca || !cb) return true;
  return layers_.Collides(ca->object().layer, cb->object().layer);
}

}  // namespace engine
