/*
 * Holds the current mode in one variable private to this file, reached through Current and Set.
 */
#include "progression/MatchMode.h"

namespace {
MatchMode g_mode = MatchMode::VersusComputer;
}  // namespace

MatchMode MatchModes::Current() { return g_mode; }
void MatchModes::Set(MatchMode mode) { g_mode = mode; }
const char* MatchModes::Name(MatchMode mode) { return mode == MatchMode::TwoPlayers ? "TwoPlayers" : "VersusComputer"; }
