// The advertising stand-in: scripted outcomes for tests, and the in-game panel's
// countdown, early close and survival across scene loads.
#include <gtest/gtest.h>

#include "engine/ads/AdModule.h"
#include "engine/ads/AdPanel.h"
#include "engine/ads/AdService.h"
#include "engine/ads/PanelAdBackend.h"
#include "engine/ads/ScriptedAdBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Records what a close callback reported. The call count matters as much as the flag: completed is
// false from the start, so a false only means "unwatched" once calls is 1.
struct Closed {
  int calls = 0;
  bool completed = false;
  std::string advertiser;
};

class ScriptedAdsTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, because b is empty afterwards; through it the tests
  // steer and inspect the backend the service now uses.
  void SetUp() override {
    auto b = std::make_unique<ScriptedAdBackend>();
    backend_ = b.get();
    AdService::SetBackend(std::move(b));
    AdService::Initialize("1234567", true);
  }
  void TearDown() override { AdService::Reset(); }
  ScriptedAdBackend* backend_ = nullptr;
};

TEST_F(ScriptedAdsTest, RewardedCallbacksReceiveTheQueuedOutcomes) {
  EXPECT_TRUE(backend_->initialized());
  EXPECT_EQ(backend_->gameId(), "1234567");
  EXPECT_TRUE(backend_->testMode());
  // Two outcomes are queued for three rewarded requests. They are used in order, and the third
  // request finds the queue empty and gets the default: watched, by "Test Ads".
  backend_->QueueOutcome(true, "Acme");
  backend_->QueueOutcome(false, "Beta");
  Closed flagOnly, withName, byDefault;
  // A callback may take the flag alone or the flag and the advertiser's name; both forms go
  // through the same call.
  AdService::ShowRewardedVideo([&](bool completed) {
    ++flagOnly.calls;
    flagOnly.completed = completed;
  });
  AdService::ShowInterstitial();  // does not take a queued outcome
  AdService::ShowRewardedVideo([&](bool completed, std::string advertiser) {
    ++withName.calls;
    withName.completed = completed;
    withName.advertiser = advertiser;
  });
  AdService::ShowRewardedVideo([&](bool completed, std::string advertiser) {
    ++byDefault.calls;
    byDefault.completed = completed;
    byDefault.advertiser = advertiser;
  });
  EXPECT_EQ(flagOnly.calls, 1);
  EXPECT_TRUE(flagOnly.completed);
  EXPECT_EQ(withName.calls, 1);
  EXPECT_FALSE(withName.completed);
  EXPECT_EQ(withName.advertiser, "Beta");
  EXPECT_TRUE(byDefault.completed);
  EXPECT_EQ(byDefault.advertiser, "Test Ads");
  EXPECT_EQ(backend_->interstitialsShown(), 1);
  EXPECT_EQ(backend_->rewardedShown(), 3);
}

TEST_F(ScriptedAdsTest, ARequestWhileOneShowsIsAnsweredUnwatchedAtOnce) {
  // Holding the callbacks keeps the first request open until DeliverPending, so the second one
  // arrives while an advertisement is showing.
  backend_->holdCallbacks = true;
  Closed first, second;
  AdService::ShowRewardedVideo([&](bool c) { ++first.calls, first.completed = c; });
  EXPECT_TRUE(AdService::IsShowing());
  EXPECT_FALSE(AdService::IsReady());
  AdService::ShowRewardedVideo([&](bool c) { ++second.calls, second.completed = c; });
  // The refused request is answered inside its own call and leaves the first one pending.
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.completed);
  backend_->DeliverPending();
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(first.completed);
  EXPECT_TRUE(AdService::IsReady());
}

// The ad service is global: each test starts from a reset one and leaves one behind.
class AdServiceFresh : public ::testing::Test {
 protected:
  void SetUp() override { AdService::Reset(); }
  void TearDown() override { AdService::Reset(); }
};

TEST_F(AdServiceFresh, ShowingBeforeInitialiseInitialisesWithAWarning) {
  auto b = std::make_unique<ScriptedAdBackend>();
  ScriptedAdBackend* backend = b.get();
  AdService::SetBackend(std::move(b));
  // The capture starts after the backend is set, so the single warning counted below comes from
  // showing without Initialize.
  LogCapture log;
  AdService::ShowInterstitial();
  EXPECT_TRUE(AdService::IsInitialized());
  EXPECT_TRUE(backend->initialized());
  EXPECT_EQ(backend->interstitialsShown(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

class PanelAdsTest : public ::testing::Test {
 protected:
  // No backend is set here, so requests go to the panel. The module is added before Initialize;
  // the last test shows what happens when there is none.
  void SetUp() override {
    AdService::Reset();
    engine_ = std::make_unique<Engine>();  // headless
    module_ = engine_->AddModule(std::make_unique<AdModule>());
    AdService::Initialize("1234567");
  }
  void TearDown() override {
    engine_.reset();
    AdService::Reset();
  }
  // Runs whole frames of 1/60 s: 0.5 gives 30 and 2.4 gives 144. Rounding keeps a product just
  // under a whole number from losing a frame.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) engine_->Frame(1.0f / 60);
  }
  // Looked up afresh on each call, since the panel object comes and goes and is rebuilt when the
  // scene changes; a pointer kept across frames could dangle.
  AdPanel* Panel() const { return module_->panel() ? module_->panel()->Get<AdPanel>() : nullptr; }

  std::unique_ptr<Engine> engine_;
  AdModule* module_ = nullptr;
};

TEST_F(PanelAdsTest, RewardedVideoCompletesAfterItsCountdownInHeadlessRuns) {
  EXPECT_TRUE(AdService::IsReady());
  Closed closed;
  AdService::ShowRewardedVideo([&](bool c, std::string who) {
    ++closed.calls;
    closed.completed = c;
    closed.advertiser = who;
  });
  Seconds(0.5f);
  ASSERT_NE(Panel(), nullptr);
  // The countdown lasts five seconds and is shown rounded up: 4.5 s left reads "5", and at 2.5 s
  // played the 2.5 s left read "3".
  EXPECT_EQ(Panel()->CountdownText(), "5");
  Seconds(2.0f);
  EXPECT_EQ(Panel()->CountdownText(), "3");
  Seconds(2.4f);
  // 4.9 s have passed, just short of the end; the next 0.2 s cross it.
  EXPECT_EQ(closed.calls, 0);
  Seconds(0.2f);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(closed.completed);
  EXPECT_EQ(closed.advertiser, "Cratered Ads");
  Seconds(0.1f);
  EXPECT_EQ(module_->panel(), nullptr);
  // Running on well past the end shows that the callback is not made a second time.
  Seconds(5);
  EXPECT_EQ(closed.calls, 1);
}

TEST_F(PanelAdsTest, ClosingARewardedVideoEarlyReportsItUnwatched) {
  Closed closed;
  AdService::ShowRewardedVideo([&](bool c) { ++closed.calls, closed.completed = c; });
  Seconds(2);
  ASSERT_NE(Panel(), nullptr);
  // The panel's own close button, pressed as a click would.
  Transform* close = module_->panel()->transform().Find("Overlay/Card/Close Button");
  ASSERT_NE(close, nullptr);
  // The label is read at 2 s of 5, while the countdown still runs.
  EXPECT_EQ(Panel()->closeLabel->text, "Skip");
  close->object().Get<Button>()->Press();
  // No frame runs between the press and this check: the callback is made within Press, while the
  // panel object is checked only after a few more frames.
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(closed.completed);
  Seconds(0.1f);
  EXPECT_EQ(module_->panel(), nullptr);
  EXPECT_TRUE(AdService::IsReady());
}

TEST_F(PanelAdsTest, InterstitialShowsForThreeSecondsAndSurvivesASceneLoad) {
  AdService::ShowInterstitial();
  EXPECT_TRUE(AdService::IsShowing()) << "the request is being served";
  // The panel waits a moment first: the match's end stays in view.
  ASSERT_GT(PanelAdBackend::kInterstitialWaitSeconds, 1.5f);
  // Still inside the wait: the service already counts as showing, though no panel exists, and so
  // it turns the rewarded request below away.
  Seconds(1.5f);
  EXPECT_EQ(module_->panel(), nullptr);
  Closed other;
  AdService::ShowRewardedVideo([&](bool c) { ++other.calls, other.completed = c; });
  EXPECT_EQ(other.calls, 1) << "no second advertisement meanwhile";
  // Runs out the rest of the wait plus one second, which leaves the panel about one second into
  // its three.
  Seconds(PanelAdBackend::kInterstitialWaitSeconds - 1.5f + 1.0f);
  ASSERT_NE(module_->panel(), nullptr);
  EXPECT_EQ(module_->panel()->name, "Advertisement");

  engine_->SetScene(std::make_unique<Scene>("Next"));
  Seconds(0.1f);
  ASSERT_NE(module_->panel(), nullptr) << "the panel is rebuilt in the new scene";
  EXPECT_EQ(module_->panel()->scene(), &engine_->scene());
  // About 1.1 s of the three are used, so 1.9 s read "2". A countdown started over by the scene
  // change would read "3".
  EXPECT_EQ(Panel()->CountdownText(), "2");
  Seconds(2);
  EXPECT_FALSE(AdService::IsShowing());
  Seconds(0.1f);
  EXPECT_EQ(module_->panel(), nullptr);
}

TEST(PanelAds, WithoutTheModuleNothingShowsAndTheCallbackSaysSo) {
  AdService::Reset();
  LogCapture log;
  Engine engine;
  AdService::Initialize("1");
  EXPECT_FALSE(AdService::IsReady());
  Closed closed;
  // The callback still comes, once and with false, so a caller waiting for an answer is not left
  // hanging.
  AdService::ShowRewardedVideo([&](bool c) { ++closed.calls, closed.completed = c; });
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(closed.completed);
  EXPECT_TRUE(log.Contains("no advertisement module"));
  AdService::Reset();
}

}  // namespace
