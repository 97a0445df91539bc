#pragma once
// Who plays the next battle: the player against the computer, or two people taking turns
// on one device. The menu sets it before it loads a level; the battle reads it when the
// match starts. It lasts for the run (it is not saved) and starts as VersusComputer.
#include <string>

enum class MatchMode { VersusComputer, TwoPlayers };

namespace MatchModes {
MatchMode Current();
void Set(MatchMode mode);
const char* Name(MatchMode mode);  // "VersusComputer", "TwoPlayers"
}  // namespace MatchModes
