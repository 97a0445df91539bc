/*
 * Runs the game unless parsing the command line already yields an exit code.
 */
#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
  CommandLine options;
  if (auto code = ParseCommandLine(argc, argv, options)) return *code;
  return RunGame(options);
}
