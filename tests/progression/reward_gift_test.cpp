// The reward screen (collect once, double once through a rewarded video, the last match's
// switches read after its scene was left) and the timed gift.
#include <unistd.h>

#include <filesystem>

#include "MenuFixture.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "progression/GiftSystem.h"
#include "progression/SavedProgress.h"

using namespace engine;

namespace {
// The match manager's switches as the battle registers them.
class TestMatch : public Behaviour, public MatchRewardSwitches {
  ENGINE_TYPE(TestMatch, Behaviour)

 public:
  // Both switches live in the component and are handed out by reference, so the reward screen
  // clears the very fields that the tests read back. The battle's defaults are reward on and gift
  // off.
  bool reward = true;
  bool gift = false;
  bool& rewardSwitch() override { return reward; }
  bool& giftSwitch() override { return gift; }
};
}  // namespace
ENGINE_REGISTER(TestMatch) {}

namespace {
constexpr uint64_t kTicksPerMs = 10'000;
// 4 x 3600 x 1000 ms. Wall time is set in ticks, so periods in milliseconds are multiplied by
// kTicksPerMs before they are added to a clock value.
constexpr uint64_t kFourHoursMs = 14'400'000;

class RewardTest : public MenuTest {
 protected:
  // Both balances go into the store before the screen wakes, because activation reads them and
  // fills the texts. No frame is run here, so the tests can check the texts straight after this
  // call.
  UIReward* MakeReward(int coins, int earned) {
    store().SetInt(SavedProgress::kCoins, coins);
    store().SetInt(SavedProgress::kCoinsEarned, earned);
    SceneObject* o = CreateObject("Reward");
    // The object stays inactive while it is wired. Adding the component to an active object would
    // run its activation before the text references are set.
    o->SetActive(false);
    auto* r = o->Add<UIReward>();
    r->coinsEarnedText = Ref<Text>(MakeText("Earned"));
    r->totalCoinsText = Ref<Text>(MakeText("Total"));
    o->SetActive(true);
    return r;
  }
  // Registration has to come before Destroy, because the reward screen reaches the switches
  // through the registered slot and not through the scene. The frame that follows lets the engine
  // carry out the removal.
  TestMatch* LeftMatch(bool reward, bool gift) {
    // The battle's manager registers, then its scene is left: it is destroyed.
    auto* m = CreateObject("Match")->Add<TestMatch>();
    m->reward = reward;
    m->gift = gift;
    MatchRewardSwitches::Register(Ref<Object>(m));
    Destroy(&m->object());
    engine_->Frame(0.02f);
    return m;
  }
  // Returns a gift that has already run its start step and one update, so the button state and
  // timer text can be checked at once. The last opening is read at start, so a test that needs a
  // certain stored opening must write it before calling this.
  Gift* MakeGift(uint64_t waitMs = kFourHoursMs) {
    SceneObject* o = CreateObject("Gift");
    o->SetActive(false);
    auto* g = o->Add<Gift>();
    g->coinAmount = 200;
    g->timeToWaitMilSeconds = waitMs;
    g->giftButton = Ref<Button>(CreateObject("Gift Button")->Add<Button>());
    g->timerGift = Ref<Text>(MakeText("Timer"));
    g->coinText = Ref<Text>(MakeText("Gift Coins"));
    g->unavaiable = Ref<SceneObject>(CreateObject("Unavailable"));
    g->attentionAnim = Ref<Behaviour>(MakeAnimator("Attention"));
    o->SetActive(true);
    engine_->Frame(0.02f);  // start step and first frame
    return g;
  }
  int Coins() { return store().GetInt(SavedProgress::kCoins, 0); }
};
}  // namespace

TEST_F(RewardTest, CollectingPaysOnceAndDoublingPaysTwiceButNeverBoth) {
  struct Case {
    bool collectFirst, watch;
    int coins;
    const char* earnedText;
  };
  // All cases start with 500 coins and 250 earned. Collecting gives 500 + 250 = 750, and a video
  // gives 500 + 2 x 250 = 1000. In the third case collecting has already set the earned amount to
  // 0, so the video doubles nothing: the balance stays 750 and the text becomes "+ 0".
  for (Case c : {Case{true, false, 750, "+ 250"}, Case{false, true, 1000, "+ 250"}, Case{true, true, 750, "+ 0"}}) {
    // A new match is registered for each case because doubling turns the reward switch off. A
    // switch left over from the case before would block the payout.
    LeftMatch(true, false);
    UIReward* r = MakeReward(500, 250);
    EXPECT_EQ(r->coinsEarnedText->text, "+ 250");
    EXPECT_EQ(r->totalCoinsText->text, "500");
    if (c.collectFirst) r->GetReward();
    if (c.watch) {
      // The outcome is queued before the call because the video ends inside WatchAds: the balance
      // is checked without a frame in between.
      ads_->QueueOutcome(true);
      r->WatchAds();
    }
    EXPECT_EQ(Coins(), c.coins);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store().GetInt(SavedProgress::kCoinsEarned, -1), 0);
    EXPECT_EQ(r->coinsEarnedText->text, c.earnedText) << "the earned text keeps the collected amount";
    EXPECT_EQ(r->totalCoinsText->text, std::to_string(c.coins));
    r->GetReward();
    EXPECT_EQ(Coins(), c.coins) << "a second press pays nothing more";
  }
}

TEST_F(RewardTest, TheRewardScreenTakesTheSlotAndShowsTheTankInUse) {
  store().SetString(SavedProgress::kTankInUse, "Steel Crumbler");
  SceneObject* o = CreateObject("Reward");
  o->SetActive(false);
  auto* r = o->Add<UIReward>();
  // Only the animator is wired here, so the screen also has to wake without its two coin texts.
  // The tank name in the store is turned into the animator's index during activation.
  r->tankListAnim = Ref<Animator>(MakeAnimator("Tank List"));
  o->SetActive(true);
  EXPECT_EQ(UIReward::instance.get(), r);
  EXPECT_EQ(r->tankListAnim->GetInteger("Tank Index"), 2);
}

TEST_F(RewardTest, DoublingNeedsACompletedVideoAndTheMatchSwitchAndClearsIt) {
  TestMatch* match = LeftMatch(true, false);
  UIReward* r = MakeReward(500, 250);
  ads_->QueueOutcome(false);
  r->WatchAds();
  EXPECT_EQ(Coins(), 500) << "a video closed early pays nothing";
  // The switch has to survive the failed video, otherwise the direct call below would have nothing
  // left to pay for.
  EXPECT_TRUE(match->reward);
  // Called directly, as if a video had been completed: 500 + 2 x 250 = 1000. The call also clears
  // the switch, which the next check relies on.
  r->GetDoubleReward(true);
  EXPECT_EQ(Coins(), 1000);
  EXPECT_FALSE(match->reward) << "read and cleared through the slot of a destroyed match";
  r->GetDoubleReward(true);
  EXPECT_EQ(Coins(), 1000);

  // Empties the slot, so that the next screen finds no registered match. With 100 coins and 50
  // earned a payout would give 200, so a balance of 100 shows that none was made.
  MatchRewardSwitches::Clear();
  UIReward* fresh = MakeReward(100, 50);
  LogCapture log;
  fresh->GetDoubleReward(true);
  EXPECT_EQ(Coins(), 100) << "no match was ever registered";
  EXPECT_TRUE(log.Contains("no match manager"));
}

TEST_F(RewardTest, TheMatchGiftSwitchMakesTheGiftAvailableAtOnce) {
  Gift* gift = MakeGift();
  // The gift is opened first so that it is waiting. On a fresh store it would be due anyway, and
  // the last check would prove nothing.
  gift->Click();
  engine_->Frame(0.02f);
  ASSERT_FALSE(gift->giftButton->interactable);
  TestMatch* match = LeftMatch(false, true);
  UIReward* r = MakeReward(200, 100);
  // The two switches are handled independently: with the reward switch off no coins are paid, but
  // the gift switch is still read, cleared and passed on to the gift.
  r->GetDoubleReward(true);
  EXPECT_EQ(Coins(), 200) << "the reward switch was off: nothing is paid";
  EXPECT_FALSE(match->gift);
  // The gift updates its button in its frame step, so the change shows only after a frame.
  engine_->Frame(0.02f);
  EXPECT_TRUE(gift->giftButton->interactable);
}

TEST_F(RewardTest, CountdownTextAtAFewMoments) {
  struct Case {
    int64_t ms;
    const char* text;
  };
  // Hours and minutes are cut down while seconds are rounded, with no carry into the minutes:
  // 14'399'984 ms leaves 59.984 s after 3h 59m and shows as 60s, and 59'400 ms shows as 59s. The
  // trailing space belongs to the text.
  for (Case c : {Case{14'400'000, "4h 00m 00s "}, Case{14'399'984, "3h 59m 60s "}, Case{3'723'000, "1h 02m 03s "},
                 Case{59'400, "0h 00m 59s "}, Case{0, "0h 00m 00s "}})
    EXPECT_EQ(Gift::CountdownText(c.ms), c.text) << c.ms;
}

TEST_F(RewardTest, TheGiftIsDueOnAFreshInstallAndWaitsAFullPeriodAfterEachOpening) {
  Gift* gift = MakeGift();
  EXPECT_TRUE(gift->giftButton->interactable);
  EXPECT_EQ(gift->timerGift->text, "");
  EXPECT_FALSE(gift->unavaiable->activeSelf());
  EXPECT_TRUE(gift->attentionAnim->enabled());
  EXPECT_EQ(gift->coinText->text, "200");

  SceneObject* menuObject = CreateObject("Menu");
  // The menu is wired while inactive, like the other screens. It has to exist before the click,
  // because the click refreshes its coin text without waiting for a frame.
  menuObject->SetActive(false);
  auto* menu = menuObject->Add<UIMenu>();
  menu->coinsText = Ref<Text>(MakeText("Menu Coins"));
  menuObject->SetActive(true);
  gift->Click();
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(menu->coinsText->text, "200") << "the menu shows the new balance";
  // This counter grows by 40 with each opening, apart from the 200 coins paid: 40 here and 80
  // after the second opening.
  EXPECT_EQ(store().GetInt(SavedProgress::kAmountOfMoney), 40);
  // The stamp equals kStartTicks although a frame has already run, because the test's wall clock
  // moves only when it is set.
  EXPECT_EQ(store().GetString(SavedProgress::kLastGiftOpen), std::to_string(kStartTicks));
  engine_->Frame(0.02f);
  EXPECT_FALSE(gift->giftButton->interactable);
  EXPECT_TRUE(gift->unavaiable->activeSelf());
  EXPECT_FALSE(gift->attentionAnim->enabled()) << "no attention while waiting";
  EXPECT_EQ(gift->timerGift->text, "4h 00m 00s ");

  // The elapsed time must be greater than the period, not equal to it. At exactly 14'400'000 ms
  // the countdown reads zero and the button stays locked, and one millisecond more releases it.
  clock().SetWallTicks(kStartTicks + kFourHoursMs * kTicksPerMs);
  engine_->Frame(0.02f);
  EXPECT_FALSE(gift->giftButton->interactable) << "exactly the period: still waiting";
  EXPECT_EQ(gift->timerGift->text, "0h 00m 00s ");
  clock().SetWallTicks(kStartTicks + (kFourHoursMs + 1) * kTicksPerMs);
  engine_->Frame(0.02f);
  EXPECT_TRUE(gift->giftButton->interactable);
  EXPECT_TRUE(gift->attentionAnim->enabled()) << "attention again once due";

  gift->Click();
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(store().GetInt(SavedProgress::kAmountOfMoney), 80);
}

TEST_F(RewardTest, AnOpeningReachesTheMainFileWithItsTimeAndBothBalances) {
  // The opening writes "amountOfMoney", "lastGiftOpen" and "Coins" in one transaction and
  // then flushes, so a kill or power loss never keeps an opening without its coins.
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("cratered-gift-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Store::SetCurrent(KeyValueStore::Open(dir / "store.db"));
  // A store that lives only in memory would leave no file to copy, so the test stops here in that
  // case.
  ASSERT_TRUE(store().IsPersistent());
  // Starting from 5 shows that the opening adds to the balance: 5 + 200 = 205 in the copy.
  store().SetInt(SavedProgress::kCoins, 5);
  Gift* gift = MakeGift();
  gift->Click();
  // The main file alone, without its write-ahead log, holds what reached permanent storage.
  fs::copy_file(dir / "store.db", dir / "copy.db");
  {
    // The copy is opened in its own scope so that it is closed before the directory is removed.
    auto copy = KeyValueStore::Open(dir / "copy.db");
    EXPECT_EQ(copy->GetInt(SavedProgress::kAmountOfMoney, -1), 40);
    EXPECT_EQ(copy->GetString(SavedProgress::kLastGiftOpen), std::to_string(kStartTicks));
    EXPECT_EQ(copy->GetInt(SavedProgress::kCoins, -1), 205);
  }
  // The current store is replaced before its directory is deleted, so later code does not reach a
  // store whose files are gone.
  Store::SetCurrent(KeyValueStore::InMemory());
  fs::remove_all(dir);
}

TEST_F(RewardTest, AWatchedVideoMakesTheGiftDueAtOnceAndOpeningStartsANewPeriod) {
  Gift* gift = MakeGift();
  gift->Click();
  // One minute into the period, so the wait still has 3h 59m to run and only a video can make the
  // gift due.
  clock().SetWallTicks(kStartTicks + 60'000 * kTicksPerMs);
  engine_->Frame(0.02f);
  ASSERT_FALSE(gift->giftButton->interactable);
  LogCapture log;
  ads_->QueueOutcome(false, "Test Ads");
  gift->WatchAd();
  EXPECT_TRUE(log.Contains("Closed rewarded from: Test Ads -> Completed False"));
  engine_->Frame(0.02f);
  EXPECT_FALSE(gift->giftButton->interactable);
  ads_->QueueOutcome(true, "Test Ads");
  gift->WatchAd();
  EXPECT_TRUE(log.Contains("Closed rewarded from: Test Ads -> Completed True"));
  engine_->Frame(0.02f);
  EXPECT_TRUE(gift->giftButton->interactable);
  gift->Click();
  // Opening must clear the flag set by the video, otherwise the gift would be due again on the
  // next frame.
  EXPECT_FALSE(gift->getNow);
  engine_->Frame(0.02f);
  // The new period counts from the second opening. Counted from the first, one minute earlier, the
  // text would be "3h 59m 00s ".
  EXPECT_EQ(gift->timerGift->text, "4h 00m 00s ");
}

TEST_F(RewardTest, AStoredOpeningIsReadAsTicksAndWhatDoesNotParseMakesTheGiftDue) {
  struct Case {
    std::string stored;
    uint64_t expected;
    bool warned;
  };
  const uint64_t later = kStartTicks + 10'000'000'000ull;
  // The whole string has to be an unsigned number: a sign or trailing letters give 0 and a
  // warning. A time in the future is accepted as it stands without a warning; the last case lies
  // 1000 seconds ahead.
  for (const Case& c : {Case{"", 0, false}, Case{"banana", 0, true}, Case{"-5", 0, true}, Case{"12x", 0, true},
                        Case{std::to_string(kStartTicks - 5), kStartTicks - 5, false},
                        Case{std::to_string(later), later, false}}) {
    store().SetString(SavedProgress::kLastGiftOpen, c.stored);
    // A new capture for each case keeps an earlier warning from counting for a later one.
    LogCapture log;
    EXPECT_EQ(Gift::ReadLastOpening(), c.expected) << c.stored;
    EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warned) << c.stored;
  }
}

TEST_F(RewardTest, AClockSetBackKeepsTheGiftWaitingUntilTheLastOpeningPlusThePeriod) {
  Gift* gift = MakeGift();
  gift->Click();  // opened at kStartTicks
  const uint64_t hour = 3'600'000 * kTicksPerMs;
  // The wait is measured to the opening plus the period: from one hour before the opening that is
  // 1 + 4 = 5 hours. An unsigned "now minus last opening" would wrap to a huge value here and make
  // the gift due.
  clock().SetWallTicks(kStartTicks - hour);
  engine_->Frame(0.02f);
  EXPECT_FALSE(gift->giftButton->interactable);
  EXPECT_EQ(gift->timerGift->text, "5h 00m 00s ") << "longer than the period";
  clock().SetWallTicks(kStartTicks + kFourHoursMs * kTicksPerMs);
  engine_->Frame(0.02f);
  EXPECT_FALSE(gift->giftButton->interactable);
  clock().SetWallTicks(kStartTicks + (kFourHoursMs + 1) * kTicksPerMs);
  engine_->Frame(0.02f);
  EXPECT_TRUE(gift->giftButton->interactable);

  // The same from a stored opening: a new gift button reads it at its start.
  clock().SetWallTicks(kStartTicks);
  // The stamp lies two hours ahead, so 2 + 4 = 6 hours remain. It must be stored before MakeGift,
  // which runs the start step that reads it.
  store().SetString(SavedProgress::kLastGiftOpen, std::to_string(kStartTicks + 2 * hour));
  Gift* next = MakeGift();
  EXPECT_FALSE(next->giftButton->interactable);
  EXPECT_EQ(next->timerGift->text, "6h 00m 00s ");
}

TEST_F(RewardTest, PressingTheGiftBoxSwapsItForTheOpenedOneAndShowsTheWayBack) {
  SceneObject* box = CreateObject("Closed Box");
  // The component sits on the closed box itself, so a press hides its own object.
  auto* system = box->Add<GiftSystem>();
  system->emptyGift = Ref<SceneObject>(CreateObject("Opened Box"));
  system->BackButton = Ref<SceneObject>(CreateObject("Back"));
  // Both objects start hidden, so the checks after the press show that the press revealed them.
  system->emptyGift->SetActive(false);
  system->BackButton->SetActive(false);
  system->CLickGift();
  EXPECT_FALSE(box->activeSelf());
  EXPECT_TRUE(system->emptyGift->activeSelf());
  EXPECT_TRUE(system->BackButton->activeSelf());
}
