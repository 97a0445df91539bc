/*
 * Fills a registry with the engine's own types plus the UI test receiver.
 */
#include "support/TestTypes.h"

#include "engine/UiTestReceiver.h"
#include "engine/project/EngineTypes.h"

void RegisterTestTypes(engine::TypeRegistry& registry) {
  engine::RegisterEngineTypes(registry);
  registry.Register<engine::testing::UiTestReceiver>();
}
