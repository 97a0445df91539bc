/*
 * Registers the radius and hands one circle at the local origin to the fixture builder.
 */
#include "engine/physics/CircleCollider.h"

#include "engine/physics/FixtureBuilder.h"

namespace engine {

ENGINE_REGISTER(CircleCollider) { r.Field("radius", &CircleCollider::radius); }

void CircleCollider::BuildShapes(FixtureBuilder& builder) { builder.AddCircle({}, radius); }

}  // namespace engine
