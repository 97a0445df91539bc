// The two-player side of the match: the second tank is played by a second Player in the
// turns the computer would have, and the first death names the winner.
#include "battle/GameManager.h"

#include <fmt/format.h>

#include "battle/Health.h"
#include "battle/Player.h"
#include "battle/SecondPlayerTank.h"
#include "battle/TankAim.h"
#include "battle/TankAim_2.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "battle/UIHealthbar.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"
#include "progression/TanksManager.h"
#include "progression/WeaponManager.h"

using namespace engine;

namespace {
constexpr Color kWinnerColor{1.0f, 0.88f, 0.3f, 1};

// Sets the text of the element at `path` below `root` and returns it; null when there is none.
Text* GameObjectText(const Ref<SceneObject>& root, const char* path, const std::string& text) {
  Transform* element = root ? root->transform().Find(path) : nullptr;
  Text* t = element ? element->object().Get<Text>() : nullptr;
  if (t) t->text = text;
  return t;
}
}  // namespace

Player* GameManager::ActivePlayer() const {
  if (gameState == State::Player) return player ? player.get() : nullptr;
  if (gameState == State::Enemy && twoPlayers) return secondPlayer ? secondPlayer.get() : nullptr;
  return nullptr;
}

void GameManager::SpawnSecondPlayer(const TankInfo* firstPlayersTank) {
  twoPlayers = true;
  Ref<TankInfo> info = SecondPlayerTank(*tanksManager, firstPlayersTank);
  if (!info || !info->prefab.get()) {
    Log::Error("GameManager: the second player's tank has no template; no second tank spawned");
    return;
  }
  Vec3 at = enemySpawnPoint ? enemySpawnPoint->position() : Vec3{};
  SceneObject* tank = Spawn(*info->prefab, at, Quat::Identity());
  tank->name = "Enemy";
  secondPlayer = Ref<Player>(tank->Add<Player>());
  secondPlayer->turn = State::Enemy;
  secondPlayer->aimDrawer = dots;
  tank->tag = "Enemy";
  if (enemyHB) {
    enemyHB->target = Ref<Health>(tank->Get<Health>());
    enemyHB->object().SetActive(true);
  }
  // The health panels name the two sides.
  auto name = [](const Ref<UIHealthbar>& bar, const char* text) {
    Transform* label = bar ? bar->transform().Find("Name") : nullptr;
    if (Text* t = label ? label->object().Get<Text>() : nullptr) t->text = text;
  };
  name(playerHB, "PLAYER 1");
  name(enemyHB, "PLAYER 2");
  // Facing each other, guns level, until their first drags.
  if (auto* aim = tank->Get<TankAim>(); aim && aim->aim && player) {
    const bool left = player->transform().position().x < at.x;
    aim->aim->SetRotation(Quat::FromZDegrees(left ? 180.0f : 0.0f));
  }
  SetFramedTarget(1, tank->transform());
  Log::Info("GameManager: two players: \"{}\" against \"{}\"", firstPlayersTank ? firstPlayersTank->tankName : "",
            info->tankName);
}

void GameManager::HandControlsTo(Player& side) {
  if (auto* drawer = dots ? dots->Get<TankAim_2>() : nullptr) {
    drawer->target = side.tankAim;
    auto* parts = side.Get<TankParts>();
    drawer->ballPos = parts ? parts->firePoint : Ref<Transform>();
  }
  if (weaponManager && side.tankWeapons) {
    weaponManager->player = Ref<WeaponCarrier>(side.tankWeapons.get());
    weaponManager->SetPlayerWeapon(side.tankWeapons->weapon);
  }
  // The camera gives the side whose turn it is more room than the other.
  if (targetGroup) {
    for (auto& framed : targetGroup->targets)
      framed.radius = framed.target.get() == &side.transform() ? kActiveTankRadius : 1.0f;
  }
}

void GameManager::DuelWon(int winner) {
  ShowInterstitial();
  if (gameOver) return;
  gameOver = true;
  playerWon = false;  // nothing is paid: the reward screen never sees a won two-player match
  duelWinner = winner;
  StartSequence(Sequence().Wait(kEndSequenceDelay).Do([this] {
    // The lost panel's look and buttons serve as the result panel of the duel.
    const Ref<SceneObject> panel = UIManager::instance ? UIManager::instance->lostPanel : Ref<SceneObject>();
    if (Text* title = GameObjectText(panel, "Box/Title", fmt::format("Player {} wins", duelWinner)))
      title->color = kWinnerColor;
    GameObjectText(panel, "Box/Message", fmt::format("Player {}'s tank was knocked out.", duelWinner == 1 ? 2 : 1));
    GameObjectText(panel, "Box/Retry Button/Label", "PLAY AGAIN");
    if (UIManager::instance && UIManager::instance->lostPanel) UIManager::instance->lostPanel->SetActive(true);
    else Log::Error("GameManager: no result panel to show");
  }));
}
