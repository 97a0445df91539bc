/*
 * Fills the given registry with the engine's types first, then the geometry kit's.
 */
#include "support/TestTypes.h"

#include "engine/project/EngineTypes.h"
#include "geometry/GeometryTypes.h"

void RegisterTestTypes(engine::TypeRegistry& registry) {
  engine::RegisterEngineTypes(registry);
  geometry::RegisterTypes(registry);
}
