#pragma once
// The reward screen after a won battle: shows the uncollected coins and the balance, pays
// the coins out once (collect), or twice after a completed rewarded video when the last
// match allows it. Collecting writes the new balance and clears the reward in one store
// transaction, so the reward can never be collected twice.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class UIReward : public engine::Behaviour {
  ENGINE_TYPE(UIReward, engine::Behaviour)

 public:
  static engine::Ref<UIReward> instance;

  engine::Ref<engine::Text> coinsEarnedText;
  engine::Ref<engine::Text> totalCoinsText;
  engine::Ref<engine::Animator> tankListAnim;  // int "Tank Index"
  int32_t coinsEarned = 0;
  int32_t coins = 0;

  void UpdateCoins();
  void ShowTank(const std::string& tankName);
  // Bound to the collect button.
  void GetReward();
  // Bound to the double-reward button: a rewarded video, then GetDoubleReward.
  void WatchAds();
  // The video's completion callback.
  void GetDoubleReward(bool complete);

  void OnCreate() override;

 private:
  void PayOut(int64_t times);
};
