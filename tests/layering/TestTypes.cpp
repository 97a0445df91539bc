/*
 * Fills the caller's type registry through the engine's registration alone, calling no game
 * registration.
 */
#include "support/TestTypes.h"

#include "engine/project/EngineTypes.h"

void RegisterTestTypes(engine::TypeRegistry& registry) {
  engine::RegisterEngineTypes(registry);
}
