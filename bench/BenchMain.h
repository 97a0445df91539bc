#pragma once
// The benchmark programs' main: the game's types registered as the program registers them
// (scenes and templates name them), then the benchmarks asked for on the command line.
#include <benchmark/benchmark.h>

#include "app/GameTypes.h"
#include "engine/core/Reflection.h"

int main(int argc, char** argv) {
  RegisterGameTypes(engine::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
