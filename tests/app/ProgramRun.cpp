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

ProgramRun RunCratered(const std::string& args, const std::string& environment, const std::string& shellPrefix) {
  static int serial = 0;
  const char* bin = std::getenv("CRATERED_BIN");
  const auto log = std::filesystem::temp_directory_path() /
                   ("cratered-run-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".txt");
  const std::string program = "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + environment + " " +
                              (bin ? bin : "build/cratered") + " " + args;
  // A prefix runs in a subshell with the program, whose output reaches the log through a pipe:
  // a limit the prefix sets (a file size limit) binds the program, not the log. The subshell
  // leaves the program's exit status in a file of a few bytes.
  const std::string statusFile = log.string() + ".status";
  const std::string command = shellPrefix.empty()
                                  ? program + " > " + log.string() + " 2>&1"
                                  : "( " + shellPrefix + " " + program + "; echo $? > " + statusFile + " ) 2>&1 | cat > " +
                                        log.string() + "; status=$(cat " + statusFile + "); rm -f " + statusFile +
                                        "; exit ${status:-255}";
  const int status = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
    // The shell reports a child killed by a signal as 128 + the signal.
    if (run.exitCode > 128) {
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
