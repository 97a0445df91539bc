/*
 * Fills the caller's registry through the app's registration; a program can link only one
 * RegisterTestTypes definition.
 */
#include "support/TestTypes.h"

#include "app/GameTypes.h"

void RegisterTestTypes(engine::TypeRegistry& registry) { RegisterGameTypes(registry); }
