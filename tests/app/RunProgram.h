#pragma once
// Runs the game program (CRATERED_BIN, else build/cratered) with `args`, its output
// discarded; the exit code, or -1 when it did not exit normally.
#include <string>

int RunProgram(const std::string& args);
