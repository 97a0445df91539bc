/*
 * Exposes the line's points as a registered field and passes them to the builder as two-sided
 * segments.
 */
#include "engine/physics/EdgeCollider.h"

#include "engine/physics/FixtureBuilder.h"

namespace engine {

ENGINE_REGISTER(EdgeCollider) { r.Field("points", &EdgeCollider::points); }

void EdgeCollider::BuildShapes(FixtureBuilder& builder) { builder.AddEdges(points); }

}  // namespace engine
