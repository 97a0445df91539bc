/*
 * Takes one registry through every library's registration and seals it at the end, so a new
 * library's types have to be added ahead of the sealing call.
 */
#include "app/GameTypes.h"

#include "battle/BattleTypes.h"
#include "destruction/DestructionTypes.h"
#include "engine/project/EngineTypes.h"
#include "geometry/GeometryTypes.h"
#include "online/OnlineTypes.h"
#include "progression/ProgressionTypes.h"
#include "scenery/SceneryTypes.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
  engine::RegisterEngineTypes(registry);
  geometry::RegisterTypes(registry);
  destruction::RegisterTypes(registry);
  progression::RegisterTypes(registry);
  battle::RegisterTypes(registry);
  scenery::RegisterTypes(registry);
  online::RegisterTypes(registry);
  registry.Seal();
}
