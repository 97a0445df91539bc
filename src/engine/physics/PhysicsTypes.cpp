/*
 * Enters the physics component types into the registry the caller passes in, one explicit call per
 * type, and keeps no state of its own.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PolygonCollider.h"

namespace engine::physics {

// Nothing here discovers types by itself, so a new physics component needs its own include and
// line. The list is alphabetical, which gives Collider, the base of PolygonCollider, no special
// place.
void RegisterTypes(TypeRegistry& registry) {
  registry.Register<Body2D>();
  registry.Register<BoxCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<CircleCollider>();
  registry.Register<Collider>();
  registry.Register<EdgeCollider>();
  registry.Register<PhysicsSettings>();
  registry.Register<PolygonCollider>();
}

}  // namespace engine::physics
