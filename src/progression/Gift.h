#pragma once
// The menu's timed gift: available once the waiting period since the last opening has
// passed (counted on the local wall clock, stored as ticks in "lastGiftOpen"), or at once
// after a completed rewarded video. Opening it adds its coins and starts a new period.
// While it waits, its text counts down as hours, minutes and seconds.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Gift : public engine::Behaviour {
  ENGINE_TYPE(Gift, engine::Behaviour)

 public:
  static engine::Ref<Gift> instance;
  static constexpr int32_t kAmountOfMoneyStep = 40;

  int32_t coinAmount = 0;
  uint64_t timeToWaitMilSeconds = 0;
  engine::Ref<engine::SceneObject> unavaiable;
  engine::Ref<engine::Behaviour> attentionAnim;
  engine::Ref<engine::Button> giftButton;
  engine::Ref<engine::Text> timerGift;
  engine::Ref<engine::Text> coinText;
  uint64_t lastGiftOpen = 0;
  bool getNow = false;

  // Bound to giftButton: opens the gift.
  void Click();
  // Bound to the gift's video button.
  void WatchAd();
  // The video's completion callback.
  void CompleteMethod(bool completed, const std::string& advertiser);
  void GetGiftNow();

  // Milliseconds left of the waiting period at wall-clock tick `now` (negative once passed).
  int64_t RemainingMilliseconds(uint64_t now) const;
  // The countdown of `remaining` milliseconds: hours, "h ", minutes (two digits), "m ",
  // seconds rounded (two digits), "s ".
  static std::string CountdownText(int64_t remaining);
  // "lastGiftOpen" as stored: 0 when absent or (with a warning) unparsable. An opening in
  // the future is kept: the gift waits for it plus the period.
  static uint64_t ReadLastOpening();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};
