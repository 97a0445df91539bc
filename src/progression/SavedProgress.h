#pragma once
// Everything the game remembers between runs lives in the engine's key-value store under
// these keys. This is the one place that names them and their defaults; every reader and
// writer uses these constants.
//
// Three families of keys are a name followed by a suffix that begins with a blank:
//   tank record's asset name   + " unlocked"  (1 when the player owns the tank)
//   weapon record's asset name + " stars"     (upgrade level, 0 to 5)
//   level record's levelName   + " progress"  (battles won on the level)
#include <cstdint>
#include <string>
#include <string_view>

namespace SavedProgress {

// Integer: the coin balance.
inline constexpr std::string_view kCoins = "Coins";
inline constexpr int32_t kCoinsDefault = 0;

// Integer: coins won in the last won battle and not yet collected.
inline constexpr std::string_view kCoinsEarned = "Coins Earned";
inline constexpr int32_t kCoinsEarnedDefault = 0;

// String: tankName of the tank the player drives.
inline constexpr std::string_view kTankInUse = "Tank In Use";
inline constexpr std::string_view kTankInUseDefault = "T-34";

// String: asset name of the last unlocked level the level selector showed.
inline constexpr std::string_view kLastLevel = "Last Level";
inline constexpr std::string_view kLastLevelDefault = "Desert";

// String, read without a default (empty): wall-clock ticks of the last gift opening.
inline constexpr std::string_view kLastGiftOpen = "lastGiftOpen";

// Integer, read without a default (0): running total of 40 per gift opening.
inline constexpr std::string_view kAmountOfMoney = "amountOfMoney";

// Integer: one more than the number of times a tutorial panel has been shown.
inline constexpr std::string_view kTutorial = "Tutorial";
inline constexpr int32_t kTutorialDefault = 1;

// Integer under each sound switch's settingName: 1 on, 0 off.
inline constexpr int32_t kSoundSwitchDefault = 1;

// Composed keys.
inline constexpr std::string_view kUnlockedSuffix = " unlocked";
inline constexpr int32_t kUnlockedDefault = 0;
inline constexpr std::string_view kStarsSuffix = " stars";
inline constexpr int32_t kStarsDefault = 0;
inline constexpr int32_t kMaxStars = 5;
inline constexpr std::string_view kProgressSuffix = " progress";
inline constexpr int32_t kProgressDefault = 0;

// Ownership key of a tank record (its asset name, not its tankName).
inline std::string UnlockedKey(std::string_view tankAssetName) {
  return std::string(tankAssetName) + std::string(kUnlockedSuffix);
}
// Upgrade key of a weapon record (its asset name, not its rocketName).
inline std::string StarsKey(std::string_view weaponAssetName) {
  return std::string(weaponAssetName) + std::string(kStarsSuffix);
}
// Wins key of a level record (its levelName, not its asset name).
inline std::string ProgressKey(std::string_view levelName) {
  return std::string(levelName) + std::string(kProgressSuffix);
}

}  // namespace SavedProgress
