/*
 * Fills the given registry with the engine's types, then those of the game's modules, and last the
 * two counting behaviours declared in the tank test support.
 */
#include "support/TestTypes.h"

#include "battle/BattleTypes.h"
#include "battle/TankTestSupport.h"
#include "destruction/DestructionTypes.h"
#include "engine/project/EngineTypes.h"
#include "geometry/GeometryTypes.h"
#include "progression/ProgressionTypes.h"

void RegisterTestTypes(engine::TypeRegistry& registry) {
  engine::RegisterEngineTypes(registry);
  geometry::RegisterTypes(registry);
  destruction::RegisterTypes(registry);
  progression::RegisterTypes(registry);
  battle::RegisterTypes(registry);
  registry.Register<SpawnCounter>();
  registry.Register<HoleRecorder>();
}
