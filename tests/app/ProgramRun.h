#pragma once
// Runs the real program (the binary CTest names in CRATERED_BIN) with arguments and an
// environment, and keeps what it printed and how it ended.
#include <string>

struct ProgramRun {
  int exitCode = -1;    // -1 when it did not exit normally (a signal)
  int signal = 0;
  std::string output;   // stdout and stderr together
  // True when the output holds a sanitizer report.
  bool SanitizerReported() const;
  // The first line of the output.
  std::string FirstLine() const;
};

// `args` and `environment` ("NAME=value ...") go to the shell as they are; `shellPrefix`, when
// given, runs first in the same shell (a limit such as "prlimit --fsize=8192", which then runs the program).
ProgramRun RunCratered(const std::string& args, const std::string& environment = "",
                       const std::string& shellPrefix = "");
