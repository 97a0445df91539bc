/*
 * Hands `args` to the shell unquoted, so callers must quote paths with spaces; returns once the
 * program has ended.
 */
#include "RunProgram.h"

#include <sys/wait.h>

#include <cstdlib>

int RunProgram(const std::string& args) {
  const char* bin = std::getenv("CRATERED_BIN");
  std::string command = std::string(bin ? bin : "build/cratered") + " " + args + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
