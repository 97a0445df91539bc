// The match: spawning and wiring the tanks, the turn cycle and its timings, the end of
// the match with its store writes, and the repeated-death rule.
#include "MatchFixture.h"
#include "battle/TankAim_2.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "battle/UIHealthbar.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rig/TargetGroup.h"
#include "progression/LevelLoader.h"
#include "progression/SavedProgress.h"
#include "progression/TanksManager.h"
#include "progression/WeaponManager.h"

using namespace engine;
using State = GameManager::State;

// Plays matches through the fixture and checks the state machine that GameManager drives. A turn
// ends with Wait(), which hides the controls and notes whose turn is next; NextState() then starts
// that turn after a delay. A death ends the match inside the Damage() call itself, while scene
// changes, panels and tank removal follow on timers or at the end of a frame. That is why the
// tests check some results right after a call and others after RunFor(). Most delays are checked
// from both sides: just before they run out and just after.
TEST_F(MatchTest, SpawningWiresBothTanksToTheHudDotsCameraAndWeapons) {
  StartMatch();
  SceneObject* player = PlayerTank();
  SceneObject* enemy = EnemyTank();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(player->tag, "Player");
  EXPECT_EQ(enemy->tag, "Enemy");
  EXPECT_NEAR(player->transform().position().x, -6, 1e-4f);
  EXPECT_NEAR(enemy->transform().position().x, 6, 1e-4f);
  // Nothing chosen yet: the default "T-34".
  EXPECT_EQ(player->Get<TankParts>()->info->tankName, "T-34");

  GameManager& m = match();
  EXPECT_EQ(m.gameState, State::Waiting);
  ASSERT_TRUE(m.player);
  EXPECT_EQ(&m.player->object(), player);
  EXPECT_EQ(m.player->aimDrawer.get(), m.dots.get());
  ASSERT_TRUE(m.enemy);
  EXPECT_EQ(&m.enemy->object(), enemy);
  EXPECT_EQ(m.enemy->player.get(), &player->transform());

  // The bars are shown, each following its own tank.
  EXPECT_TRUE(m.playerHB->object().activeSelf());
  EXPECT_EQ(m.playerHB->target.get(), player->Get<Health>());
  EXPECT_TRUE(m.enemyHB->object().activeSelf());
  EXPECT_EQ(m.enemyHB->target.get(), enemy->Get<Health>());
  Health* enemyHealth = enemy->Get<Health>();
  // Hurting one tank shows that the bars are not crossed: the enemy's bar falls by 6 / maxHealth
  // with no frame in between, and the player's stays full.
  enemyHealth->Damage(6, {});
  EXPECT_FLOAT_EQ(m.enemyHB->mainFill, (enemyHealth->maxHealth - 6) / float(enemyHealth->maxHealth));
  EXPECT_FLOAT_EQ(m.playerHB->mainFill, 1);

  auto* dots = m.dots->Get<TankAim_2>();
  EXPECT_EQ(dots->target.get(), player->Get<TankAim>());
  EXPECT_EQ(dots->ballPos.get(), player->Get<TankParts>()->firePoint.get());

  const auto& targets = m.targetGroup->targets;
  // The player must come first and the enemy second; further targets may follow them.
  ASSERT_GE(targets.size(), 2u);
  EXPECT_EQ(targets[0].target.get(), &player->transform());
  EXPECT_EQ(targets[1].target.get(), &enemy->transform());
  for (int i : {0, 1}) {
    EXPECT_EQ(targets[i].weight, 1);
    EXPECT_EQ(targets[i].radius, 1);
  }

  // The player starts with the first weapon of the catalogue.
  EXPECT_EQ(m.weaponManager->player.get(), player->Get<TankWeapons>());
  EXPECT_EQ(player->Get<TankWeapons>()->weapon->name, "Basic");

  // One crew picture, in the enemy's seat and as the enemy's icon.
  const Sprite* cat = enemy->Get<TankParts>()->catPlace->sprite.get();
  ASSERT_NE(cat, nullptr);
  // Either picture will do. What counts is that the seat and the HUD icon show the same one.
  EXPECT_TRUE(cat == m.catEnemies[0].get() || cat == m.catEnemies[1].get());
  EXPECT_EQ(m.uIManager->enemyIcon->sprite.get(), cat);
}

TEST_F(MatchTest, ThePlayerDrivesTheTankInUseAndAnUnknownNameFallsBackToTheFirstTank) {
  struct Case {
    const char* stored;
    const char* spawnedRecord;
    bool logged;
  };
  // "Tiger" is a known tankName and leads to the record Tank_B. "Panther" matches no record, so
  // the first one, Tank_A, is spawned and the failed search is logged with the stored name.
  for (Case c : {Case{"Tiger", "Tank_B", false}, Case{"Panther", "Tank_A", true}}) {
    Store::SetCurrent(KeyValueStore::InMemory());
    store().SetString(SavedProgress::kTankInUse, c.stored);
    LogCapture log;
    StartMatch();
    EXPECT_EQ(PlayerTank()->Get<TankParts>()->info->name, c.spawnedRecord);
    EXPECT_EQ(log.Contains(std::string("Couldn't find ") + c.stored), c.logged);
    // An empty scene ends the round, so none of its tanks are left for the next round to find.
    engine_->SetScene(std::make_unique<Scene>());
  }
}

TEST_F(MatchTest, ThePlayerGetsTheFirstTurnFiveSecondsAfterTheStart) {
  StartMatch();
  const float started = Time::gameSeconds();
  SceneObject* playerUI = UIManager::instance->playerUI.get();
  // The scene leaves the controls hidden; the state machine waits.
  EXPECT_TRUE(RunUntil([&] { return match().gameState != State::Waiting; }, 6));
  // The state is looked at between frames, so the change may be seen up to a frame late; the
  // tolerance of one and a half frames covers that.
  EXPECT_NEAR(Time::gameSeconds() - started, GameManager::kStartDelay, kFrame * 1.5f);
  EXPECT_EQ(match().gameState, State::Player);
  EXPECT_TRUE(playerUI->activeSelf());
  auto* controller = PlayerTank()->Get<TankController>();
  EXPECT_FLOAT_EQ(controller->gas, controller->maxGas);
  EXPECT_TRUE(controller->canMove);
}

TEST_F(MatchTest, NobodyActsDuringTheStartDelay) {
  StartMatch();
  Frame();
  const float playerX = PlayerTank()->transform().position().x;
  const float enemyX = EnemyTank()->transform().position().x;
  match().enemy->Activate();  // even a planned drive waits for the computer's turn
  // Together with the frame above this stays short of the 5 s start delay, so the state must still
  // be Waiting.
  RunFor(4.5f);
  EXPECT_EQ(match().gameState, State::Waiting);
  EXPECT_NEAR(PlayerTank()->transform().position().x, playerX, 1e-3f);
  EXPECT_NEAR(EnemyTank()->transform().position().x, enemyX, 1e-3f);
  EXPECT_FALSE(match().dots->activeSelf());
}

TEST_F(MatchTest, WaitHandsTheTurnOverAndNextStateStartsItLater) {
  StartMatch();
  GameManager& m = match();
  struct Case {
    State from;
    State nextBefore;
    State nextAfter;
  };
  // Wait() called in a turn names the other side as next. Called while already Waiting it must
  // keep the stored side, or a second call would lose the turn that is due.
  const Case cases[] = {
      {State::Player, State::Waiting, State::Enemy},
      {State::Enemy, State::Waiting, State::Player},
      {State::Waiting, State::Enemy, State::Enemy},  // nothing to hand over: kept
      {State::Waiting, State::Player, State::Player},
  };
  // Both states are set by hand, so each row depends on Wait() alone and not on how the match got
  // there.
  for (const Case& c : cases) {
    m.gameState = c.from;
    m.nextState = c.nextBefore;
    UIManager::instance->playerUI->SetActive(true);
    m.Wait();
    EXPECT_EQ(m.gameState, State::Waiting);
    EXPECT_EQ(m.nextState, c.nextAfter);
    EXPECT_FALSE(UIManager::instance->playerUI->activeSelf());
  }

  // Every NextState schedules its own change; none cancels another.
  m.CancelCall("ToPlayer");
  m.nextState = State::Player;
  // Two changes are now pending, due at 1 s and 2 s. The first is checked at 0.96 s and 1.02 s.
  // The state is then put back to Waiting by hand, and at 2.02 s it must be Player again, which
  // the second call alone can bring about.
  m.NextState(1);
  m.NextState(2);
  RunFor(0.96f);
  EXPECT_EQ(m.gameState, State::Waiting);
  RunFor(0.06f);
  EXPECT_EQ(m.gameState, State::Player);
  m.gameState = State::Waiting;
  RunFor(1.0f);
  EXPECT_EQ(m.gameState, State::Player);

  // A Waiting next state starts nothing.
  m.gameState = State::Waiting;
  m.nextState = State::Waiting;
  // Called directly, without the delay, because what matters here is the choice it makes and not
  // its timing.
  m.InternalNextState();
  EXPECT_EQ(m.gameState, State::Waiting);
}

TEST_F(MatchTest, TheComputersTurnBeginsThreeSecondsAfterThePlayersExplosion) {
  StartMatch();
  ASSERT_TRUE(RunUntil([&] { return match().gameState == State::Player; }, 6));
  AimPlayer(60, 3);
  match().PlayerShoot();
  EXPECT_EQ(match().gameState, State::Waiting);
  EXPECT_EQ(match().nextState, State::Enemy);
  EXPECT_FALSE(UIManager::instance->playerUI->activeSelf());
  EXPECT_EQ(CountAlive("Basic Rocket"), 1);

  // The flight counts as over at whichever is seen first, the explosion or the missing rocket.
  ASSERT_TRUE(RunUntil([&] { return CountAlive("Small Explosion") > 0 || CountAlive("Basic Rocket") == 0; }, 10));
  const float exploded = Time::gameSeconds();
  ASSERT_TRUE(RunUntil([&] { return match().gameState != State::Waiting; }, 4));
  // The 3 s run from the explosion and not from the shot, so a long flight does not shorten the
  // pause after it.
  EXPECT_NEAR(Time::gameSeconds() - exploded, 3.0f, kFrame * 1.5f);
  EXPECT_EQ(match().gameState, State::Enemy);
  EXPECT_EQ(match().enemy->state, AIEnemy::State::Move);
  EXPECT_FALSE(UIManager::instance->playerUI->activeSelf()) << "the computer's turn keeps the controls hidden";
}

TEST_F(MatchTest, AWinStoresFreshCoinsAndOneMoreWinThenLeavesForSceneOne) {
  struct Case {
    int coinsBefore;  // -1: absent
    int winsBefore;   // -1: absent (a level never won)
    int winsAfter;
  };
  for (Case c : {Case{-1, -1, 1}, Case{5000, 4, 5}}) {
    Store::SetCurrent(KeyValueStore::InMemory());
    if (c.coinsBefore >= 0) store().SetInt(SavedProgress::kCoinsEarned, c.coinsBefore);
    if (c.winsBefore >= 0) store().SetInt("Sand Dunes progress", c.winsBefore);
    // The count carries over from the first round to the second, so the test compares it with its
    // value before the match.
    const int adsBefore = ads_->interstitialsShown();
    StartMatch();
    GameManager* m = GameManager::instance.get();
    // A Ref turns false when its object is destroyed, which a raw pointer could not show after the
    // removal.
    Ref<SceneObject> enemy(EnemyTank());
    enemy->Get<Health>()->Damage(1000, {});

    // No frame has run since the hit: the result, the interstitial and the store writes are all
    // done when Damage() returns.
    EXPECT_TRUE(m->gameOver);
    EXPECT_TRUE(m->playerWon);
    EXPECT_EQ(ads_->interstitialsShown(), adsBefore + 1);
    const int coins = store().GetInt(SavedProgress::kCoinsEarned, -1);
    EXPECT_GE(coins, GameManager::kMinCoinsEarned);
    // The same range holds for both rounds: the match writes its own amount whether 5000 coins or
    // none were stored before.
    EXPECT_LE(coins, GameManager::kMaxCoinsEarned);
    EXPECT_EQ(store().GetInt("Sand Dunes progress", -1), c.winsAfter);
    EXPECT_FALSE(store().HasKey("Desert progress")) << "wins are keyed by levelName";
    Frame();
    EXPECT_FALSE(enemy) << "the enemy's tank is removed at once";

    // 3 s later the loader's transition starts; half a second after it, scene 1.
    RunFor(2.9f);
    EXPECT_EQ(engine_->scene().buildIndex(), kMatchScene);
    // Brings the time since the win to a little over 3.6 s, past the 3 s wait and the half second
    // of the transition, which end at 3.5 s.
    RunFor(0.7f);
    EXPECT_EQ(engine_->scene().buildIndex(), 1);
    // The old match's slot still answers for it.
    EXPECT_FALSE(GameManager::instance);
    // The instance tests false once its object is gone, yet get() still returns the old pointer
    // and its fields stay readable. The next scene can therefore still ask who won.
    EXPECT_EQ(GameManager::instance.get(), m);
    EXPECT_TRUE(GameManager::instance->playerWon);
  }
}

TEST_F(MatchTest, ALossWritesNothingAndOpensTheLostPanelThreeSecondsLater) {
  store().SetInt(SavedProgress::kCoinsEarned, 250);
  store().SetInt("Sand Dunes progress", 2);
  StartMatch();
  Ref<SceneObject> player(PlayerTank());
  player->Get<Health>()->Damage(1000, {});
  EXPECT_TRUE(match().gameOver);
  EXPECT_FALSE(match().playerWon);
  EXPECT_EQ(ads_->interstitialsShown(), 1);
  // Unlike a win, a loss leaves both stored values as they were before the match.
  EXPECT_EQ(store().GetInt(SavedProgress::kCoinsEarned), 250);
  EXPECT_EQ(store().GetInt("Sand Dunes progress"), 2);

  // The player's tank goes 0.1 s after its death.
  RunFor(0.06f);
  EXPECT_TRUE(player);
  // The two short runs end at 0.06 s and 0.12 s, one on each side of the 0.1 s removal delay.
  RunFor(0.06f);
  EXPECT_FALSE(player);

  SceneObject* lost = UIManager::instance->lostPanel.get();
  RunFor(2.8f);  // 2.92 s after the death
  EXPECT_FALSE(lost->activeSelf());
  // The runs now add up to 3.02 s after the death, just past the panel's delay. Changing one of
  // the earlier runs shifts this sum too.
  RunFor(0.1f);
  EXPECT_TRUE(lost->activeSelf());
  EXPECT_EQ(engine_->scene().buildIndex(), kMatchScene);
}

TEST_F(MatchTest, OnlyTheFirstDeathDecidesLaterOnesOnlyRequestAnotherInterstitial) {
  StartMatch();
  Health* enemyHealth = EnemyTank()->Get<Health>();
  Health* playerHealth = PlayerTank()->Get<Health>();
  enemyHealth->Damage(1000, {});
  // The reward is read between the first death and the later ones, so a second payout would show
  // up as a different amount.
  const int coins = store().GetInt(SavedProgress::kCoinsEarned);
  // More hits before the removal at the end of the frame, then the player's death in the
  // same explosion.
  enemyHealth->Damage(10, {});
  playerHealth->Damage(1000, {});
  // One for the death that decides the match, one for the hit on the tank that is already dead,
  // and one for the player's death.
  EXPECT_EQ(ads_->interstitialsShown(), 3);
  EXPECT_TRUE(match().playerWon);
  EXPECT_EQ(store().GetInt("Sand Dunes progress"), 1);
  EXPECT_EQ(store().GetInt(SavedProgress::kCoinsEarned), coins);
  // A loss would open its panel after 3 s, so waiting 3.2 s shows that the later death of the
  // player started no such timer.
  RunFor(3.2f);
  EXPECT_FALSE(UIManager::instance->lostPanel->activeSelf());
}

TEST_F(MatchTest, TheComputersTurnWithItsTankGoneSetsTheStateOnly) {
  StartMatch();
  Destroy(EnemyTank());
  // The removal takes effect with this frame; without it the match would still find its enemy.
  Frame();
  match().nextState = State::Enemy;
  match().InternalNextState();
  EXPECT_EQ(match().gameState, State::Enemy);
  RunFor(1);
  EXPECT_EQ(match().gameState, State::Enemy);
}

TEST_F(MatchTest, ASecondMatchInTheSceneRemovesItselfAndSpawnsNothing) {
  StartMatch();
  GameManager* first = GameManager::instance.get();
  // The Ref lets the test see the newcomer vanish, while the first match keeps the instance and
  // its two tanks.
  Ref<GameManager> second(CreateObject("Second Match")->Add<GameManager>());
  RunFor(0.1f);
  EXPECT_FALSE(second);
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(CountAlive("Player"), 1);
  EXPECT_EQ(CountAlive("Enemy"), 1);
}

TEST_F(MatchTest, AfterALossNoTurnIsHandedOutBesideTheLostPanel) {
  StartMatch();
  RunFor(5.1f);
  ASSERT_EQ(match().gameState, GameManager::State::Player);
  match().Wait();      // the player's shot
  // The order matters: the change of turn is already pending when the death comes, so the end of
  // the match has to keep it from taking effect.
  match().NextState(3);  // its explosion schedules the computer's turn
  PlayerTank()->Get<Health>()->Damage(1000, {});  // the enemy's splash ends the match
  // Longer than both 3 s delays, the one for the turn and the one for the lost panel.
  RunFor(4);
  EXPECT_EQ(match().gameState, GameManager::State::Waiting);
  EXPECT_FALSE(UIManager::instance->playerUI->activeSelf()) << "no banner and no controls";
  EXPECT_TRUE(UIManager::instance->lostPanel->activeSelf());
}
