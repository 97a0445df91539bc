// The two-player side of the match: the second tank is played by a second Player in the
// turns the computer would have, and the first death names the winner.
#include "battle/GameManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "battle/DuelLink.h"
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
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"
#include "progression/LevelLoader.h"
#include "progression/TanksManager.h"
#include "progression/WeaponManager.h"

using namespace engine;

namespace {
constexpr Color kWinnerColor{1.0f, 0.88f, 0.3f, 1};
constexpr size_t kLongTitle = 12;  // characters
constexpr int kLongTitleSize = 48;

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
  DuelLink* link = online ? DuelLink::Current() : nullptr;
  Ref<TankInfo> info = link ? tanksManager->GetTank(link->TankName(2)) : SecondPlayerTank(*tanksManager, firstPlayersTank);
  if (!info || !info->prefab.get()) {
    Log::Error("GameManager: the second player's tank has no template; no second tank spawned");
    return;
  }
  Vec3 at = enemySpawnPoint ? enemySpawnPoint->position() : Vec3{};
  SceneObject* tank = Spawn(*info->prefab, at, Quat::Identity());
  tank->name = "Enemy";
  tanks_[1] = Ref<SceneObject>(tank);
  if (link && link->LocalSide() != 2) {
    link->AttachRemote(*tank, 2);
  } else {
    secondPlayer = Ref<Player>(tank->Add<Player>());
    secondPlayer->turn = State::Enemy;
    secondPlayer->aimDrawer = dots;
  }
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
  // Online, each device names its own side.
  name(playerHB, !link ? "PLAYER 1" : link->LocalSide() == 1 ? "YOU" : "FRIEND");
  name(enemyHB, !link ? "PLAYER 2" : link->LocalSide() == 2 ? "YOU" : "FRIEND");
  // Facing each other, guns level, until their first drags.
  if (auto* aim = tank->Get<TankAim>(); aim && aim->aim && tanks_[0]) {
    const bool left = tanks_[0]->transform().position().x < at.x;
    aim->aim->SetRotation(Quat::FromZDegrees(left ? 180.0f : 0.0f));
  }
  SetFramedTarget(1, tank->transform());
  Log::Info("GameManager: two players: \"{}\" against \"{}\"", firstPlayersTank ? firstPlayersTank->tankName : "",
            info->tankName);
}

void GameManager::HandControlsTo(SceneObject& tank) {
  if (auto* drawer = dots ? dots->Get<TankAim_2>() : nullptr) {
    drawer->target = Ref<TankAim>(tank.Get<TankAim>());
    auto* parts = tank.Get<TankParts>();
    drawer->ballPos = parts ? parts->firePoint : Ref<Transform>();
  }
  if (auto* weapons = tank.Get<TankWeapons>(); weaponManager && weapons) {
    weaponManager->player = Ref<WeaponCarrier>(weapons);
    weaponManager->SetPlayerWeapon(weapons->weapon);
  }
  // The camera gives the side whose turn it is more room than the other.
  if (targetGroup) {
    for (auto& framed : targetGroup->targets)
      framed.radius = framed.target.get() == &tank.transform() ? kActiveTankRadius : 1.0f;
  }
}

void GameManager::DuelWon(int winner, const std::string& how) {
  ShowInterstitial();
  if (gameOver) return;
  gameOver = true;
  playerWon = false;  // nothing is paid: the reward screen never sees a won two-player match
  duelWinner = winner;
  StartSequence(Sequence().Wait(kEndSequenceDelay).Do([this, how] {
    // The lost panel's look and buttons serve as the result panel of the duel.
    const Ref<SceneObject> panel = UIManager::instance ? UIManager::instance->lostPanel : Ref<SceneObject>();
    const std::string title = !online ? fmt::format("Player {} wins", duelWinner)
                              : SideIsLocal(duelWinner) ? std::string("You win") : std::string("Your friend wins");
    if (Text* t = GameObjectText(panel, "Box/Title", title)) {
      t->color = kWinnerColor;
      // "Your friend wins" is too wide for the title's size: one line, a little smaller.
      if (title.size() > kLongTitle) t->fontSize = std::min(t->fontSize, kLongTitleSize);
    }
    const std::string line = !how.empty() ? how
                             : !online    ? fmt::format("Player {}'s tank was knocked out.", duelWinner == 1 ? 2 : 1)
                             : SideIsLocal(duelWinner) ? std::string("Your friend's tank was knocked out.")
                                                       : std::string("Your tank was knocked out.");
    GameObjectText(panel, "Box/Message", line);
    GameObjectText(panel, "Box/Retry Button/Label", "PLAY AGAIN");
    if (UIManager::instance && UIManager::instance->lostPanel) UIManager::instance->lostPanel->SetActive(true);
    else Log::Error("GameManager: no result panel to show");
  }));
}

void GameManager::PlayAgain() {
  if (DuelLink* link = online ? DuelLink::Current() : nullptr) return link->AskRematch();
  const int level = object().scene() ? object().scene()->buildIndex() : kMenuSceneIndex;
  if (LevelLoader::instance) LevelLoader::instance->LoadLevel(level);
  else Engine::Current().LoadScene(level);
}

void GameManager::ShowRematch(const std::string& line, bool playAgainOffered) {
  const Ref<SceneObject> panel = UIManager::instance ? UIManager::instance->lostPanel : Ref<SceneObject>();
  if (!panel || !panel->activeSelf()) return;
  GameObjectText(panel, "Box/Message", line);
  if (Transform* retry = panel->transform().Find("Box/Retry Button")) retry->object().SetActive(playAgainOffered);
}
