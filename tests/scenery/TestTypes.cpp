#include "support/TestTypes.h"

#include "app/GameTypes.h"

// The scenery is the top of the game's libraries: its tests register everything, as the
// program does.
void RegisterTestTypes(engine::TypeRegistry& registry) { RegisterGameTypes(registry); }
