#pragma once
// Runs the real program for the end-to-end tests: a fresh temporary directory per test and
// the program's exit code.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace program {

inline std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The exit code of `cratered args` (output discarded), or -1 when it did not exit normally.
inline int RunProgram(const std::string& args) {
  const char* bin = std::getenv("CRATERED_BIN");
  std::string command = std::string(bin ? bin : "build/cratered") + " " + args + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace program
