#pragma once
// Set-up of the menu tests: the progression fixture plus every class-wide slot the menus use
// emptied, a scripted advertisement backend, a manual clock (wall-clock ticks under the
// test's control), and a sound manager whose interface sounds can be told apart: it has no
// audio source, so each sound it is asked for leaves a warning naming it.
#include <memory>
#include <string>

#include "ProgressionFixture.h"
#include "engine/ads/AdService.h"
#include "engine/ads/ScriptedAdBackend.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "progression/Gift.h"
#include "progression/LevelLoader.h"
#include "progression/MatchRewardSwitches.h"
#include "progression/SoundManager.h"
#include "progression/UIMenu.h"
#include "progression/UIReward.h"
#include "progression/UpgradeManager.h"

class MenuTest : public ProgressionTest {
 protected:
  // 2026-12-25 00:00 in ticks.
  static constexpr uint64_t kStartTicks = 639024768000000000ull;

  void SetUp() override {
    ProgressionTest::SetUp();
    ClearSlots();
    engine::Time::SetClock(std::make_unique<engine::ManualClock>(kStartTicks));
    auto backend = std::make_unique<engine::ScriptedAdBackend>();
    ads_ = backend.get();
    engine::AdService::SetBackend(std::move(backend));
    sounds_ = engine::CreateObject("Sound")->Add<SoundManager>();
    for (auto* clip : {&sounds_->button, &sounds_->start, &sounds_->buy, &sounds_->confirm, &sounds_->denied})
      *clip = engine::Ref<engine::SoundClip>(std::make_shared<engine::SoundClip>());
  }
  void TearDown() override {
    ClearSlots();
    engine::AdService::Reset();
    engine::Time::SetClock(std::make_unique<engine::SystemClock>());
    ProgressionTest::TearDown();
  }
  static void ClearSlots() {
    UIMenu::instance = nullptr;
    UpgradeManager::instance = nullptr;
    Gift::instance = nullptr;
    UIReward::instance = nullptr;
    SoundManager::instance = nullptr;
    LevelLoader::instance = nullptr;
    MatchRewardSwitches::Clear();
  }
  // The interface sounds asked for while `log` was capturing, in order ("buy", "denied"...).
  static std::vector<std::string> Sounds(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) {
      const std::string prefix = "SoundManager: no audio source for the ";
      if (e.message.rfind(prefix, 0) == 0) out.push_back(e.message.substr(prefix.size(), e.message.find(' ', prefix.size()) - prefix.size()));
    }
    return out;
  }
  engine::Animator* MakeAnimator(const std::string& name) {
    auto* a = engine::CreateObject(name)->Add<engine::Animator>();
    a->controller = engine::Assets::Load<engine::AnimationStateMachine>("anim/MenuParams.json");
    return a;
  }
  engine::Text* MakeText(const std::string& name) { return engine::CreateObject(name)->Add<engine::Text>(); }
  engine::ManualClock& clock() { return static_cast<engine::ManualClock&>(engine::Time::CurrentClock()); }

  engine::ScriptedAdBackend* ads_ = nullptr;
  SoundManager* sounds_ = nullptr;
};
