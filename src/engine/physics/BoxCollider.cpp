/*
 * Registers a box collider's fields and hands its rectangle to the fixture builder, with a
 * negative or NaN edge radius taken as 0.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/FixtureBuilder.h"

namespace engine {

ENGINE_REGISTER(BoxCollider) {
  r.Field("size", &BoxCollider::size);
  r.Field("edgeRadius", &BoxCollider::edgeRadius);
}

void BoxCollider::BuildShapes(FixtureBuilder& builder) { builder.AddBox({}, size, edgeRadius > 0 ? edgeRadius : 0); }

}  // namespace engine
