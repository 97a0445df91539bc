#pragma once
// The tank animation table: the "Tank Index" that shows a tank, by its tankName. The menu and
// the reward screen both show the tank in use through it.
#include <string>

namespace TankIndexTable {
// "T-34" 0, "Desert Cat" 1, "Steel Crumbler" 2, "Assasin" 3, "Scavanger" 4; any other name 0.
int IndexOf(const std::string& tankName);
}  // namespace TankIndexTable
