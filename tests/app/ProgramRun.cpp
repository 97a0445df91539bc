/*
 * Starts the program through the shell with dummy audio and video drivers, waits for it, then
 * turns the wait status and a temporary log into a ProgramRun. The log is deleted once read, so
 * the struct alone carries the result.
 */
#include "ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

bool ProgramRun::SanitizerReported() const {
  for (const char* marker : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
    if (output.find(marker) != std::string::npos) return true;
  return false;
}

// Without a newline, find gives npos and substr returns the whole output.
std::string ProgramRun::FirstLine() const { return output.substr(0, output.find('\n')); }

ProgramRun RunCratered(const std::string& args, const std::string& environment) {
  // Together with the process id, keeps the logs of separate runs and of parallel test processes
  // apart.
  static int serial = 0;
  const char* bin = std::getenv("CRATERED_BIN");
  const auto log = std::filesystem::temp_directory_path() /
                   ("cratered-run-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".txt");
  // The caller's variables follow the dummy drivers, so a setting of the same name replaces them.
  const std::string command = "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + environment + " " +
                              (bin ? bin : "build/cratered") + " " + args + " > " + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
    // The shell reports a child killed by a signal as 128 + the signal.
    if (run.exitCode > 128) {
      // An exit code of 139, for example, becomes signal 11.
      run.signal = run.exitCode - 128;
      run.exitCode = -1;
    }
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  std::filesystem::remove(log);
  return run;
}
