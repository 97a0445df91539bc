/*
 * Loads the balance and the uncollected reward into fields on creation, and works from those
 * copies afterwards. The collect button goes straight to the payout; the video button gets there
 * through the ad callback and the last match's switches. Both paths share one payout, which
 * empties the reward, so whichever comes second has no coins left to add.
 */
#include "progression/UIReward.h"

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/Gift.h"
#include "progression/MatchRewardSwitches.h"
#include "progression/SavedProgress.h"
#include "progression/StoredProgress.h"
#include "progression/TankIndexTable.h"

using namespace engine;

Ref<UIReward> UIReward::instance;

ENGINE_REGISTER(UIReward) {
  r.Field("coinsEarnedText", &UIReward::coinsEarnedText);
  r.Field("totalCoinsText", &UIReward::totalCoinsText);
  r.Field("tankListAnim", &UIReward::tankListAnim);
  r.Field("coinsEarned", &UIReward::coinsEarned);
  r.Field("coins", &UIReward::coins);
  r.Method("UpdateCoins", &UIReward::UpdateCoins);
  r.Method("ShowTank", &UIReward::ShowTank);
  r.Method("GetReward", &UIReward::GetReward);
  r.Method("WatchAds", &UIReward::WatchAds);
  r.Method("GetDoubleReward", &UIReward::GetDoubleReward);
}

void UIReward::OnCreate() {
  // Taken without a check, so the screen created last holds the slot.
  instance = Ref<UIReward>(this);
  coins = StoredProgress::Coins();
  coinsEarned = StoredProgress::CoinsEarned();
  UpdateCoins();
  ShowTank(Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault));
}

void UIReward::UpdateCoins() {
  if (coinsEarnedText) coinsEarnedText->SetText("+ " + std::to_string(coinsEarned));
  if (totalCoinsText) totalCoinsText->SetText(std::to_string(coins));
}

void UIReward::ShowTank(const std::string& tankName) {
  if (tankListAnim) tankListAnim->SetInteger("Tank Index", TankIndexTable::IndexOf(tankName));
}

// With 100 coins and 30 earned, one time gives 130 and two times give 160. The factor is 64-bit so
// that the product cannot overflow: 2 x 1,500,000,000 is already beyond an int32_t. A repeated
// call adds 0, because coinsEarned is cleared at the end.
void UIReward::PayOut(int64_t times) {
  // The balance read on creation plus the reward; then the reward is gone. One transaction:
  // a kill in between never leaves the reward both paid and still there to collect.
  coins = StoredProgress::AddCoins(coins, times * coinsEarned);
  Store::Current().SetTogether({{std::string(SavedProgress::kCoins), coins},
                                {std::string(SavedProgress::kCoinsEarned), int32_t{0}}});
  UpdateCoins();  // before clearing: the earned text keeps showing what was collected
  coinsEarned = 0;
}

void UIReward::GetReward() { PayOut(1); }

void UIReward::WatchAds() {
  // The callback may run after this screen is gone, so it captures a reference and tests it
  // instead of using a bare `this`.
  Ref<UIReward> self(this);
  AdService::ShowRewardedVideo([self](bool completed) {
    if (self) self->GetDoubleReward(completed);
  });
}

void UIReward::GetDoubleReward(bool complete) {
  if (!complete) return;
  MatchRewardSwitches* match = MatchRewardSwitches::Last();
  if (!match) {
    Log::Warning("UIReward: no match manager was registered; the video doubles nothing");
    return;
  }
  // The two switches are independent: one video can double the coins, release the gift, do both or
  // do neither. Each is turned off once handled, so another video gives nothing more unless a
  // switch is set again.
  if (match->rewardSwitch()) {
    PayOut(2);
    match->rewardSwitch() = false;
  }
  if (match->giftSwitch()) {
    if (Gift::instance.get()) Gift::instance->GetGiftNow();
    else Log::Warning("UIReward: no gift to make available");
    match->giftSwitch() = false;
  }
}
