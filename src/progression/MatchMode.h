#pragma once
// Who plays the next battle: the player against the computer, two people taking turns
// on one device, or two people on two devices (online: the two-player rules, one side
// played on the other device). The menu sets it before it loads a level; the battle reads it when the
// match starts. It lasts for the run (it is not saved) and starts as VersusComputer.
#include <string>

enum class MatchMode { VersusComputer, TwoPlayers, Online };

namespace MatchModes {
MatchMode Current();
void Set(MatchMode mode);
const char* Name(MatchMode mode);  // "VersusComputer", "TwoPlayers", "Online"
}  // namespace MatchModes
