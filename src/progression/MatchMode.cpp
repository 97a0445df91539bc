/*
 * Keeps the chosen mode in one file-local variable, which Set overwrites and Current returns.
 */
#include "progression/MatchMode.h"

namespace {
MatchMode g_mode = MatchMode::VersusComputer;
}  // namespace

MatchMode MatchModes::Current() { return g_mode; }
void MatchModes::Set(MatchMode mode) { g_mode = mode; }
const char* MatchModes::Name(MatchMode mode) {
  switch (mode) {
    case MatchMode::TwoPlayers: return "TwoPlayers";
    case MatchMode::Online: return "Online";
    case MatchMode::VersusComputer: break;
  }
  // A value outside the enum gets this name too.
  return "VersusComputer";
}
