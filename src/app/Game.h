#pragma once
// Sets up the engine and its modules, runs the frames and writes what was asked for.
#include "app/CommandLine.h"

int RunGame(const CommandLine& options);
