#pragma once
// Checked reads and writes of the saved progress. The store may hold values no honest run
// writes (a hand-edited or damaged file): a negative balance, stars above the cap, a tick
// count from the future. These reads turn them into the sensible value with a warning, so
// the menus never show or spend nonsense, and the sums never wrap past the integer range.
#include <cstdint>
#include <string>

class WeaponData;

namespace StoredProgress {

// "Coins"; a negative balance reads as 0.
int32_t Coins();
// "Coins Earned"; a negative value reads as 0.
int32_t CoinsEarned();
// The weapon's stars, within 0..5.
int32_t Stars(const std::string& weaponAssetName);
// The level's wins; a negative count reads as 0.
int32_t Wins(const std::string& levelName);
// `balance` + `amount`, held at the largest balance instead of wrapping.
int32_t AddCoins(int32_t balance, int64_t amount);

}  // namespace StoredProgress
