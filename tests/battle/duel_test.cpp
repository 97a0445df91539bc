// A whole duel in the fixture scene, headless, through the same controls a person uses:
// the player drags the aim stick and presses fire, the computer answers, and so on until
// one tank dies; then the match ends as a win (coins, one more win, scene 1) or a loss
// (nothing stored, the lost panel). Two scripted players: one lobs at the enemy and wins,
// one fires away from it every turn and loses to the computer.
#include <cmath>

#include "MatchFixture.h"
#include "battle/CameraController.h"
#include "battle/TankWeapons.h"
#include "engine/core/Log.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Physics.h"
#include "progression/LevelLoader.h"
#include "progression/SavedProgress.h"

using namespace engine;
using State = GameManager::State;

namespace {
struct Script {
  const char* name;
  bool aimAtEnemy;
  bool expectWin;
};

class DuelTest : public MatchTest, public ::testing::WithParamInterface<Script> {
 protected:
  // The aim-stick input that points the gun along `direction` with a drag of `length`,
  // given that the gun steers relative to the direction the previous drag left
  // (normalise(input + lastDir)).
  static Vec2 StickInputFor(Vec2 direction, float length, Vec2 lastDir) {
    const float along = Vec2::Dot(direction, lastDir);
    const float disc = along * along - lastDir.SqrLength() + length * length;
    const float t = along + std::sqrt(std::max(0.0f, disc));
    return direction * t - lastDir;
  }

  // One turn of the player: a 45° lob that would land on the enemy's position, or as far
  // the other way.
  void PlayerTurn() {
    SceneObject* player = PlayerTank();
    SceneObject* enemy = EnemyTank();
    TankAim* aim = player->Get<TankAim>();
    const float weaponSpeed = player->Get<TankWeapons>()->weapon->speed;
    const Vec3 from = player->Get<TankWeapons>()->shootPoint->position();
    const float dx = enemy->transform().position().x - from.x;
    // The rockets fall faster than the world's gravity alone says.
    const Body2D* rocketBody = player->Get<TankWeapons>()->weapon->rocket->Get<Body2D>();
    const float g = -Physics::gravity().y * (rocketBody ? rocketBody->gravityFactor() : 1.0f);
    const float launchSpeed = std::sqrt(g * std::fabs(dx));  // range v²/g at 45°
    // The launch speed is the drag length × the weapon's speed squared.
    const float drag = std::min(1.0f, launchSpeed / (weaponSpeed * weaponSpeed));
    const bool right = (dx > 0) == GetParam().aimAtEnemy;
    const Vec2 direction = Vec2{right ? 1.0f : -1.0f, 1.0f}.Normalized();
    DragAimStick(StickInputFor(direction, drag, aim->lastDir));
    PressFire();
  }
};
}  // namespace

TEST_P(DuelTest, ThePlayerAndTheComputerTakeTurnsUntilOneTankDiesAndTheMatchEnds) {
  store().SetInt(SavedProgress::kCoinsEarned, 7);
  StartMatch(kDuelScene);
  GameManager* m = GameManager::instance.get();
  ASSERT_TRUE(CameraController::instance);

  int playerShots = 0, computerShots = 0;
  State last = m->gameState;
  auto watchTurns = [&] {
    // Every shot shows as its side's turn ending in Waiting.
    if (last == State::Player && m->gameState == State::Waiting) ++playerShots;
    if (last == State::Enemy && m->gameState == State::Waiting) ++computerShots;
    last = m->gameState;
    return m->gameOver;
  };

  for (int turn = 0; turn < 30 && !m->gameOver; ++turn) {
    ASSERT_TRUE(RunUntil([&] { return watchTurns() || m->gameState == State::Player; }, 60))
        << "the turn never came back to the player";
    if (m->gameOver) break;
    Frame();  // the first frame of the turn shows the controls' effects
    PlayerTurn();
    watchTurns();
    EXPECT_EQ(m->gameState, State::Waiting) << "the shot ends the player's turn";
  }
  ASSERT_TRUE(m->gameOver) << "nobody died in 30 turns";
  EXPECT_GE(playerShots, 1);
  EXPECT_GE(computerShots, 1) << "no tank dies of one shot: the computer answered";
  EXPECT_GE(ads_->interstitialsShown(), 1);

  EXPECT_EQ(m->playerWon, GetParam().expectWin);
  if (m->playerWon) {
    EXPECT_FALSE(EnemyTank());
    const int coins = store().GetInt(SavedProgress::kCoinsEarned);
    EXPECT_GE(coins, 100);
    EXPECT_LE(coins, 399);
    EXPECT_EQ(store().GetInt("Sand Dunes progress"), 1);
    // The scene is left for scene 1 behind the transition, 3.5 s after the death.
    ASSERT_TRUE(RunUntil([&] { return LevelLoader::instance && LevelLoader::instance->anim &&
                                      LevelLoader::instance->anim->GetTrigger("Load"); }, 3.2f));
    ASSERT_TRUE(RunUntil([&] { return engine_->scene().buildIndex() == 1; }, 1));
    EXPECT_TRUE(GameManager::instance->playerWon) << "the reward screen still reads the last match";
  } else {
    EXPECT_EQ(store().GetInt(SavedProgress::kCoinsEarned), 7);
    EXPECT_FALSE(store().HasKey("Sand Dunes progress"));
    ASSERT_TRUE(RunUntil([&] { return UIManager::instance->lostPanel->activeSelf(); }, 3.2f));
    EXPECT_EQ(engine_->scene().buildIndex(), kDuelScene);
  }
  RecordProperty("playerShots", playerShots);
  RecordProperty("computerShots", computerShots);
}

INSTANTIATE_TEST_SUITE_P(Scripts, DuelTest,
                         ::testing::Values(Script{"AimsAtTheEnemy", true, true},
                                           Script{"FiresAwayFromTheEnemy", false, false}),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });
