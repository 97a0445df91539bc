/*
 * Maps a tank's name to its index by an exact, case-sensitive search.
 */
#include "progression/TankIndexTable.h"

#include <array>
#include <string_view>

namespace {
// Position is the index, so the order matters.
constexpr std::array<std::string_view, 5> kNames = {"T-34", "Desert Cat", "Steel Crumbler", "Assasin", "Scavanger"};
}

int TankIndexTable::IndexOf(const std::string& tankName) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == tankName) return static_cast<int>(i);
  return 0;
}
