#pragma once
// Each test program's registration (tests/<folder>/TestTypes.cpp): the libraries it links,
// registered as the program registers them, before any test runs.
#include "engine/core/Reflection.h"

void RegisterTestTypes(engine::TypeRegistry& registry);
