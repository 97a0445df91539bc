/*
 * Reads saved numbers through one range check and adds coins without wrapping. The readers differ
 * in key, default and upper limit, and share AtLeast.
 */
#include "progression/StoredProgress.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"

using namespace engine;

namespace {
// Clamps to both ends, not just the lower one: 7 stars read as 5, -20 coins as 0. The stored value
// is left as it is, so the warning repeats on later reads until something overwrites it.
int32_t AtLeast(std::string_view key, int32_t fallback, int32_t lowest, int32_t highest) {
  int32_t value = Store::Current().GetInt(key, fallback);
  int32_t kept = std::clamp(value, lowest, highest);
  if (kept != value) Log::Warning("saved progress: \"{}\" holds {}, which is out of range; it reads as {}", key, value, kept);
  return kept;
}
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
}  // namespace

int32_t StoredProgress::Coins() { return AtLeast(SavedProgress::kCoins, SavedProgress::kCoinsDefault, 0, kMaxInt); }

int32_t StoredProgress::CoinsEarned() {
  return AtLeast(SavedProgress::kCoinsEarned, SavedProgress::kCoinsEarnedDefault, 0, kMaxInt);
}

int32_t StoredProgress::Stars(const std::string& weaponAssetName) {
  return AtLeast(SavedProgress::StarsKey(weaponAssetName), SavedProgress::kStarsDefault, 0, SavedProgress::kMaxStars);
}

int32_t StoredProgress::Wins(const std::string& levelName) {
  return AtLeast(SavedProgress::ProgressKey(levelName), SavedProgress::kProgressDefault, 0, kMaxInt);
}

int32_t StoredProgress::AddCoins(int32_t balance, int64_t amount) {
  // The sum is made in 64 bits before clamping: 2147483000 + 1000 gives 2147483647. A negative sum
  // gives 0.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(balance) + amount, 0, kMaxInt));
}
