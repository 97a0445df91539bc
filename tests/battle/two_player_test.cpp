// The two-player duel: the second tank is a second player taking the computer's turns,
// the shared controls, dots and weapon follow the side to play, and the first death
// names the winner without storing anything.
#include "MatchFixture.h"
#include "battle/TankAim_2.h"
#include "battle/TankParts.h"
#include "engine/ui/Text.h"
#include "battle/TankWeapons.h"
#include "battle/TurnBanner.h"
#include "progression/MatchMode.h"
#include "progression/SavedProgress.h"
#include "progression/WeaponManager.h"

using namespace engine;
using State = GameManager::State;

namespace {
// Plays whole matches with the mode switched to two players. State::Enemy then stands for the
// second player's turn, and a shot leads through Waiting to the state held in nextState. The mode
// is set through MatchModes and not kept in the fixture, so it has to be chosen before StartMatch
// and put back in TearDown, or later tests would start with it.
class TwoPlayerTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    MatchModes::Set(MatchMode::TwoPlayers);
  }
  void TearDown() override {
    MatchModes::Set(MatchMode::VersusComputer);
    MatchTest::TearDown();
  }
  // Gives false when the time runs out first, so callers assert the result before checking
  // anything about the turn.
  bool RunUntilState(State state, float seconds) {
    return RunUntil([&] { return match().gameState == state; }, seconds);
  }
};
}  // namespace

TEST_F(TwoPlayerTest, TheSidesTakeTurnsWithTheSameControlsAndTheShotsFollowTheSideToPlay) {
  StartMatch();
  GameManager& m = match();
  ASSERT_TRUE(m.twoPlayers);
  EXPECT_FALSE(m.enemy) << "no computer in a two-player match";
  ASSERT_TRUE(m.player && m.secondPlayer);
  EXPECT_EQ(TurnBanner::Caption(m), "Get ready");
  EXPECT_NE(m.player->Get<TankParts>()->info.get(), m.secondPlayer->Get<TankParts>()->info.get())
      << "the second player gets another tank of the catalogue";

  ASSERT_TRUE(RunUntilState(State::Player, 6));
  EXPECT_EQ(TurnBanner::Caption(m), "Player 1's turn");
  EXPECT_EQ(m.ActivePlayer(), m.player.get());
  EXPECT_EQ(m.dots->Get<TankAim_2>()->target.get(), m.player->tankAim.get());
  // Taken before any shot or move, as the reference for the drive in the second turn.
  const Vec2 secondStart = m.secondPlayer->transform().position().xy();
  AimPlayer(60, 0.5f);
  PressFire();
  EXPECT_EQ(m.gameState, State::Waiting);
  EXPECT_EQ(m.nextState, State::Enemy);

  // The second player's turn: the same fire button, the dots and the weapon slot are its own.
  ASSERT_TRUE(RunUntilState(State::Enemy, 15));
  EXPECT_EQ(TurnBanner::Caption(m), "Player 2's turn");
  EXPECT_EQ(m.ActivePlayer(), m.secondPlayer.get());
  EXPECT_TRUE(UIManager::instance->playerUI->activeSelf()) << "the controls are shown for the second player";
  EXPECT_EQ(m.dots->Get<TankAim_2>()->target.get(), m.secondPlayer->tankAim.get());
  // The weapon manager's slot has to change hands together with the dots, or a weapon picked now
  // would go to the first player's tank.
  EXPECT_EQ(m.weaponManager->player.get(), m.secondPlayer->tankWeapons.get());
  ASSERT_TRUE(m.secondPlayer->tankWeapons->weapon) << "armed with the first weapon at its first turn";
  HoldMoveStick(-1);
  RunFor(0.5f);
  ReleaseMoveStick();
  EXPECT_LT(m.secondPlayer->transform().position().x, secondStart.x - 0.1f) << "the move stick drives the second tank";
  // The same helper call as in the first turn: nothing here says whose shot it is, so the side to
  // play decides, and nextState now points back to Player.
  PressFire();
  EXPECT_EQ(m.gameState, State::Waiting);
  EXPECT_EQ(m.nextState, State::Player);
  ASSERT_TRUE(RunUntilState(State::Player, 15)) << "and back to the first player";
}

TEST_F(TwoPlayerTest, TheFirstDeathNamesTheWinnerAndNothingIsStoredOrPaid) {
  struct Case {
    bool firstPlayerDies;
    int winner;
    const char* caption;
  };
  for (const Case& c : {Case{false, 1, "Player 1 wins"}, Case{true, 2, "Player 2 wins"}}) {
    // Each case plays its own match, so the match, its players and the count of ads shown so far
    // are all fetched again after this call.
    StartMatch();
    GameManager& m = match();
    const int adsBefore = ads_->interstitialsShown();
    Player* loser = c.firstPlayerDies ? m.player.get() : m.secondPlayer.get();
    loser->health->Damage(1000, {});
    loser->health->Damage(10, {});  // a second notice changes nothing
    // No frame has run since the damage: the game is over as soon as the fatal hit is dealt.
    EXPECT_TRUE(m.gameOver);
    EXPECT_EQ(m.duelWinner, c.winner);
    // Holds in both cases, even when player 1 is the winner; the result is read from duelWinner
    // instead.
    EXPECT_FALSE(m.playerWon) << "the reward screen never sees a two-player win";
    EXPECT_EQ(TurnBanner::Caption(m), c.caption);
    EXPECT_EQ(ads_->interstitialsShown(), adsBefore + 2) << "the interstitial after the match";
    RunFor(3.2f);
    EXPECT_EQ(engine_->scene().buildIndex(), kMatchScene) << "the battle stays; the result panel opens";
    ASSERT_TRUE(UIManager::instance->lostPanel->activeSelf());
    Transform* title = UIManager::instance->lostPanel->transform().Find("Box/Title");
    if (title) {
      EXPECT_EQ(title->object().Get<Text>()->text, c.caption);
    }
    // Tests for the key and not for its value, so even a stored zero would fail.
    EXPECT_FALSE(store().HasKey(SavedProgress::kCoinsEarned));
  }
}
