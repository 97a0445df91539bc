/*
 * Runs a gift that can be opened once per waiting period. OnStart loads the last opening, and each
 * frame compares it with the wall clock to either unlock the button or show the countdown. A
 * completed video or GetGiftNow sets getNow, which unlocks it early on the next frame. Click pays
 * out, stores the new opening time and locks the button again.
 */
#include "progression/Gift.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/SoundManager.h"
#include "progression/StoredProgress.h"
#include "progression/UIMenu.h"

using namespace engine;

Ref<Gift> Gift::instance;

ENGINE_REGISTER(Gift) {
  r.Field("coinAmount", &Gift::coinAmount);
  r.Field("timeToWaitMilSeconds", &Gift::timeToWaitMilSeconds);
  r.Field("unavaiable", &Gift::unavaiable);
  r.Field("attentionAnim", &Gift::attentionAnim);
  r.Field("giftButton", &Gift::giftButton);
  r.Field("timerGift", &Gift::timerGift);
  r.Field("coinText", &Gift::coinText);
  r.Field("getNow", &Gift::getNow);
  r.Method("Click", &Gift::Click);
  r.Method("WatchAd", &Gift::WatchAd);
  r.Method("GetGiftNow", &Gift::GetGiftNow);
}

void Gift::OnCreate() {
  instance = Ref<Gift>(this);
  if (coinText) coinText->SetText(std::to_string(coinAmount));
}

uint64_t Gift::ReadLastOpening() {
  std::string stored = Store::Current().GetString(SavedProgress::kLastGiftOpen);
  uint64_t ticks = 0;
  auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), ticks);
  // from_chars succeeds on a leading number, so "12x" would read as 12; comparing `end` with the
  // end of the text rejects it. A number too large for 64 bits is rejected through `error`.
  if (stored.empty() || error != std::errc() || end != stored.data() + stored.size()) {
    if (!stored.empty()) Log::Warning("Gift: the stored last opening \"{}\" is not a tick count; the gift is due", Log::Excerpt(stored));
    return 0;
  }
  return ticks;
}

void Gift::OnStart() {
  AdService::Initialize("cratered", true);
  lastGiftOpen = ReadLastOpening();
  // Locked until the first OnFrame has checked the period.
  if (giftButton) giftButton->interactable = false;
}

int64_t Gift::RemainingMilliseconds(uint64_t now) const {
  // An opening later than now (a clock set back) gives a negative elapsed time, so the gift
  // waits until the clock passes that opening plus the period. The difference is taken
  // modulo 2^64 and read as signed, so no stored value can overflow it.
  int64_t elapsed = static_cast<int64_t>(now - lastGiftOpen) / 10'000;
  // A tick is 1/10,000 of a millisecond. If 30,000,000 ticks have passed, that is 3,000 ms, and a
  // period of 5,000 ms has 2,000 left.
  return static_cast<int64_t>(timeToWaitMilSeconds) - elapsed;
}

std::string Gift::CountdownText(int64_t remaining) {
  // For 3,723,000 ms, x is 3723: one hour leaves 123, which is 2 minutes and 3 seconds, giving "1h
  // 02m 03s ".
  float x = static_cast<float>(remaining) / 1000.0f;
  int64_t h = static_cast<int64_t>(x) / 3600;
  x = x - 3600.0f * static_cast<float>(h);
  int64_t m = static_cast<int64_t>(x) / 60;
  float s = std::fmod(x, 60.0f);
  return fmt::format("{}h {:02}m {:02}s ", h, m, static_cast<long long>(std::round(s)));
}

void Gift::OnFrame() {
  int64_t remaining = RemainingMilliseconds(Time::WallClockTicks());
  // Exactly 0 still counts as waiting. Once unlocked, the button stays so until Click, because
  // nothing in this method locks it again.
  if (remaining < 0 || getNow) {
    if (giftButton) giftButton->interactable = true;
    if (timerGift) timerGift->SetText("");
    if (unavaiable) unavaiable->SetActive(false);
  }
  // The button's own state chooses the branch, so a gift unlocked just above already gets its
  // attention animation in this frame.
  if (giftButton && !giftButton->interactable) {
    if (unavaiable) unavaiable->SetActive(true);
    if (timerGift) timerGift->SetText(CountdownText(remaining));
    if (attentionAnim && attentionAnim->IsLive()) attentionAnim->SetEnabled(false);
  } else if (attentionAnim && !attentionAnim->IsLive()) {
    attentionAnim->SetEnabled(true);
  }
}

// The period is not checked again here: the button's interactable flag is what holds back an early
// opening.
void Gift::Click() {
  KeyValueStore& store = Store::Current();
  // The clock is read once, so the time kept in memory and the one stored are the same.
  lastGiftOpen = Time::WallClockTicks();
  // The opening, its time and its coins go to the file in one transaction, then to
  // permanent storage: a kill never loses the coins of a gift that counts as opened.
  store.SetTogether({{std::string(SavedProgress::kAmountOfMoney), StoredProgress::AddCoins(store.GetInt(SavedProgress::kAmountOfMoney), kAmountOfMoneyStep)},
                     {std::string(SavedProgress::kLastGiftOpen), std::to_string(lastGiftOpen)},
                     {std::string(SavedProgress::kCoins), StoredProgress::AddCoins(StoredProgress::Coins(), coinAmount)}});
  store.Flush();
  if (giftButton) giftButton->interactable = false;
  if (UIMenu::instance) UIMenu::instance->UpdateCoins();
  if (SoundManager::instance) SoundManager::instance->BuySound();
  // Cleared so that an early unlock serves one opening; left set, it would unlock the button again
  // on the next frame.
  getNow = false;
}

void Gift::WatchAd() {
  // The callback may run after the gift is gone, so it holds a Ref and tests it instead of
  // capturing `this`.
  Ref<Gift> self(this);
  AdService::ShowRewardedVideo([self](bool completed, std::string advertiser) {
    if (self) self->CompleteMethod(completed, advertiser);
  });
}

void Gift::CompleteMethod(bool completed, const std::string& advertiser) {
  Log::Info("Closed rewarded from: {} -> Completed {}", advertiser, completed ? "True" : "False");
  // A video that was not completed leaves getNow as it was, so an unlock already earned is kept.
  if (completed) getNow = true;
}

void Gift::GetGiftNow() { getNow = true; }
