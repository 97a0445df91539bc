/*
 * Runs a duel from spawning the tanks to the win or loss. SpawnPlayers builds both sides, then the
 * turns go round in a loop: ToPlayer or ToEnemy starts a side's turn, Wait ends it and notes who
 * comes next, and NextState lets InternalNextState start that side after a delay. Explosions call
 * NextState themselves, so Wait must have run before the delay is over. The loop stops once
 * PLayerWon or PlayerLost sets gameOver, and the end steps then leave the battle or show the lost
 * panel.
 */
#include "battle/GameManager.h"

#include "battle/AIEnemy.h"
#include "battle/DuelLink.h"
#include "battle/Explosion.h"
#include "battle/Health.h"
#include "battle/PausePanel.h"
#include "battle/Player.h"
#include "battle/TankAim.h"
#include "battle/TankAim_2.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "battle/UIHealthbar.h"
#include "battle/UIManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "progression/LevelLoader.h"
#include "progression/MatchMode.h"
#include "progression/SavedProgress.h"
#include "progression/TanksManager.h"
#include "progression/WeaponManager.h"

using namespace engine;

Ref<GameManager> GameManager::instance;

// Some of these strings are used elsewhere as names: CallLater is given "ToPlayer" and
// "InternalNextState", and HideRestarts writes "PlayAgain" into a button's binding. A rename has
// to change both places, and the unusual spelling of "PLayerWon" is part of its name.
ENGINE_REGISTER(GameManager) {
  EnumNames::Register(typeid(GameManager::State), {"Waiting", "Player", "Enemy"});
  r.Field("reward", &GameManager::reward);
  r.Field("gift", &GameManager::gift);
  r.Field("levelInfo", &GameManager::levelInfo);
  r.Field("gameState", &GameManager::gameState);
  r.Field("leftBound", &GameManager::leftBound);
  r.Field("rightBound", &GameManager::rightBound);
  r.Field("catEnemies", &GameManager::catEnemies);
  r.Field("playerSpawnPoint", &GameManager::playerSpawnPoint);
  r.Field("enemySpawnPoint", &GameManager::enemySpawnPoint);
  r.Field("playerHB", &GameManager::playerHB);
  r.Field("enemyHB", &GameManager::enemyHB);
  r.Field("dots", &GameManager::dots);
  r.Field("gameOver", &GameManager::gameOver);
  r.Field("playerWon", &GameManager::playerWon);
  r.Field("enemy", &GameManager::enemy);
  r.Field("player", &GameManager::player);
  r.Field("nextState", &GameManager::nextState);
  r.Field("targetGroup", &GameManager::targetGroup);
  r.Field("weaponManager", &GameManager::weaponManager);
  r.Field("tanksManager", &GameManager::tanksManager);
  r.Field("uIManager", &GameManager::uIManager);
  r.Field("twoPlayers", &GameManager::twoPlayers);
  r.Field("secondPlayer", &GameManager::secondPlayer);
  r.Field("duelWinner", &GameManager::duelWinner);
  r.Method("SpawnPlayers", &GameManager::SpawnPlayers);
  r.Method("ToPlayer", &GameManager::ToPlayer);
  r.Method("ToEnemy", &GameManager::ToEnemy);
  r.Method("Wait", &GameManager::Wait);
  r.Method("NextState", &GameManager::NextState);
  r.Method("InternalNextState", &GameManager::InternalNextState);
  r.Method("PLayerWon", &GameManager::PLayerWon);
  r.Method("PlayerLost", &GameManager::PlayerLost);
  r.Method("PlayerShoot", &GameManager::PlayerShoot);
  r.Method("PlayAgain", &GameManager::PlayAgain);
  r.Method("PlayerClearOffset", &GameManager::PlayerClearOffset);
  r.Method("PlayerSetOffset", &GameManager::PlayerSetOffset);
}

void GameManager::OnCreate() {
  // The slot goes to the first live match; a second one in the same scene removes
  // itself and does nothing more (not even its start step).
  if (!TakeInstanceSlot(instance, this)) return;
  MatchRewardSwitches::Register(Ref<Object>(this));
  // Stays false on a match that did not get the slot, which is how OnStart knows not to spawn a
  // second pair of tanks.
  registered_ = true;
}

void GameManager::OnStart() {
  if (!registered_) return;
  SpawnPlayers();
  // Abandon cancels a pending ToPlayer, but when it is called from SpawnPlayers this call has not
  // been made yet. The flag keeps it from being scheduled afterwards.
  if (!abandoned) CallLater("ToPlayer", kStartDelay);
}

// Slot 0 is the first side's tank and slot 1 the AI enemy's. The list grows when it is too short:
// index 1 on an empty list makes two entries and fills the second. The equal weight and radius
// favour neither tank.
void GameManager::SetFramedTarget(size_t index, Transform& tank) {
  if (!targetGroup) {
    Log::Error("GameManager: no camera target group set");
    return;
  }
  auto& targets = targetGroup->targets;
  if (targets.size() <= index) targets.resize(index + 1);
  targets[index].target = Ref<Transform>(&tank);
  targets[index].weight = 1;
  targets[index].radius = 1;
}

// Sets up the first side completely, then the second side in one of two ways: SpawnSecondPlayer
// for a two-player or online match, or a random tank with an AIEnemy. A missing tank record or
// prefab ends in Abandon, while missing bars, dots or pictures are skipped.
void GameManager::SpawnPlayers() {
  if (!tanksManager) {
    Log::Error("GameManager: no tank catalogue (tanksManager) set; no tanks spawned");
    return;
  }

  // An online match: the host chose both tanks; one side is played on the other device.
  DuelLink* link = MatchModes::Current() == MatchMode::Online ? DuelLink::Current() : nullptr;
  if (MatchModes::Current() == MatchMode::Online && !link) {
    Abandon("an online match without a link to the other device");
    return;
  }
  // SideIsLocal reads this flag, so it has to be set before the first turn starts.
  online = link != nullptr;
  if (online) HideRestarts();

  // The player's tank.
  std::string tankName = link ? link->TankName(1)
                              : Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault);
  Ref<TankInfo> playerInfo = tanksManager->GetTank(tankName);
  if (!playerInfo || !playerInfo->prefab.get()) {
    Abandon("no tank to spawn for the player (\"" + tankName + "\")");
    return;
  }
  Vec3 playerAt = playerSpawnPoint ? playerSpawnPoint->position() : Vec3{};
  SceneObject* playerTank = Spawn(*playerInfo->prefab, playerAt, Quat::Identity());
  playerTank->name = "Player";
  // Kept apart from `player`, which stays null when the first side is played on the other device.
  // Turn changes and TankOf still need the tank then.
  tanks_[0] = Ref<SceneObject>(playerTank);
  // On the guest's device LocalSide is 2, so the host's tank gets the link's controller here and
  // no Player.
  if (link && link->LocalSide() != 1) {
    link->AttachRemote(*playerTank, 1);
  } else {
    player = Ref<Player>(playerTank->Add<Player>());
    player->aimDrawer = dots;
  }
  playerTank->tag = "Player";

  // The bar subscribes to its target when it becomes active, so the target goes first.
  if (playerHB) {
    playerHB->target = Ref<Health>(playerTank->Get<Health>());
    playerHB->object().SetActive(true);
  }

  auto* parts = playerTank->Get<TankParts>();
  if (auto* drawer = dots ? dots->Get<TankAim_2>() : nullptr) {
    drawer->target = Ref<TankAim>(playerTank->Get<TankAim>());
    drawer->ballPos = parts ? parts->firePoint : Ref<Transform>();
  }
  SetFramedTarget(0, playerTank->transform());

  if (weaponManager) {
    weaponManager->player = Ref<TankWeapons>(playerTank->Get<TankWeapons>());
    weaponManager->SetPlayerWeapon(nullptr);
  } else {
    Log::Error("GameManager: no weapon manager set; the player's tank has no weapon");
  }

  // Both modes leave here, so no AIEnemy is added and `enemy` is not set by this function.
  if (MatchModes::Current() == MatchMode::TwoPlayers || online) {
    SpawnSecondPlayer(playerInfo.get());
    return;
  }

  // The enemy: any tank of the catalogue, the player's own model included.
  Ref<TankInfo> enemyInfo = tanksManager->GetRandomTank();
  if (!enemyInfo || !enemyInfo->prefab.get()) {
    Abandon("no tank to spawn for the enemy");
    return;
  }
  Vec3 enemyAt = enemySpawnPoint ? enemySpawnPoint->position() : Vec3{};
  SceneObject* enemyTank = Spawn(*enemyInfo->prefab, enemyAt, Quat::Identity());
  enemyTank->name = "Enemy";
  enemy = Ref<AIEnemy>(enemyTank->Add<AIEnemy>());
  enemyTank->tag = "Enemy";

  if (enemyHB) {
    enemyHB->target = Ref<Health>(enemyTank->Get<Health>());
    enemyHB->object().SetActive(true);
  }

  if (catEnemies.empty()) {
    Log::Warning("GameManager: no crew pictures (catEnemies) set");
  } else {
    // The upper bound is inclusive, hence the minus one: three pictures give an index from 0 to 2.
    // An empty list would ask for 0 to -1, which is why it is handled first. The same picture goes
    // on the tank and on the enemy icon.
    const Ref<Sprite>& cat = catEnemies[Random::RangeInclusive(0, static_cast<int>(catEnemies.size()) - 1)];
    auto* enemyParts = enemyTank->Get<TankParts>();
    if (enemyParts && enemyParts->catPlace) enemyParts->catPlace->sprite = cat;
    if (uIManager && uIManager->enemyIcon) uIManager->enemyIcon->sprite = cat;
  }

  enemy->Init();
  SetFramedTarget(1, enemyTank->transform());
}

void GameManager::HideRestarts() {
  // One device cannot start the level again on its own: online, the pause panel offers the
  // menu only, and the result panel's PLAY AGAIN asks the other player.
  const auto hide = [](const Ref<SceneObject>& panel, const char* path) {
    if (Transform* button = panel ? panel->transform().Find(path) : nullptr) button->object().SetActive(false);
  };
  Transform* retry = UIManager::instance && UIManager::instance->lostPanel
                         ? UIManager::instance->lostPanel->transform().Find("Box/Retry Button")
                         : nullptr;
  if (Button* button = retry ? retry->object().Get<Button>() : nullptr) {
    // Only the binding that loads the level is redirected to PlayAgain on this object; its
    // component name and argument belonged to the old call and are emptied. Other bindings of the
    // button keep working.
    for (CallBinding& call : button->onClick)
      if (call.method == "LoadLevel") {
        call.target = Ref<Object>(this);
        call.component.clear();
        call.method = "PlayAgain";
        call.argument = {};
      }
  }
  if (Scene* scene = object().scene())
    for (PausePanel* pause : scene->FindAll<PausePanel>(true)) hide(pause->panel, "Box/Restart Button");
}

// Side 2 maps to the second slot and every other number to the first. The result is null while
// that slot holds no tank.
SceneObject* GameManager::TankOf(int side) const {
  const Ref<SceneObject>& tank = tanks_[side == 2 ? 1 : 0];
  return tank ? tank.get() : nullptr;
}

// Without a link both sides count as local. That covers offline matches, and also an online one
// whose link has been removed.
bool GameManager::SideIsLocal(int side) const {
  DuelLink* link = online ? DuelLink::Current() : nullptr;
  return !link || link->LocalSide() == side;
}

// When the first side is played elsewhere, `player` is null and the controls are not shown, so on
// this device the turn is mainly a change of state.
void GameManager::ToPlayer() {
  gameState = State::Player;
  if (twoPlayers && tanks_[0]) HandControlsTo(*tanks_[0]);
  // The controls are shown on the device whose side plays.
  if (SideIsLocal(1) && UIManager::instance && UIManager::instance->playerUI)
    UIManager::instance->playerUI->SetActive(true);
  if (player) player->Activate();
}

// Serves the AI enemy and the second player alike, depending on twoPlayers. The state changes
// before any early return, so it reads Enemy even when there is no tank to act.
void GameManager::ToEnemy() {
  gameState = State::Enemy;
  if (twoPlayers) {
    if (!tanks_[1]) return;
    HandControlsTo(*tanks_[1]);
    if (SideIsLocal(2) && UIManager::instance && UIManager::instance->playerUI)
      UIManager::instance->playerUI->SetActive(true);
    if (secondPlayer) secondPlayer->Activate();
    return;
  }
  // A destroyed enemy leaves the state at Enemy with nobody acting.
  if (enemy) enemy->Activate();
}

// The next side is worked out from the current state, so this must happen before the state becomes
// Waiting. From Player the result is Enemy, and the other way round. A second call while Waiting
// matches neither branch and leaves nextState as it was.
void GameManager::Wait() {
  if (gameState == State::Player) nextState = State::Enemy;
  else if (gameState == State::Enemy) nextState = State::Player;
  gameState = State::Waiting;
  if (UIManager::instance && UIManager::instance->playerUI) UIManager::instance->playerUI->SetActive(false);
}

// Ends a turn in which no explosion will schedule the next one. It uses the same delay of 3
// seconds as an explosion, so a passed turn keeps the usual pace.
void GameManager::PassTurn() {
  if (gameState == State::Waiting) return;  // the turn already ended
  Wait();
  NextState(Explosion::kNextTurnDelay);
}

// The flag and the cancelled call work together: one stops a first turn not yet scheduled, the
// other one already waiting. Without a level loader the menu scene is loaded directly.
void GameManager::Abandon(const std::string& why) {
  Log::Error("GameManager: {}; the battle cannot start and goes back to the menu", why);
  abandoned = true;
  CancelCall("ToPlayer");
  if (LevelLoader::instance) LevelLoader::instance->LoadLevel(kMenuSceneIndex);
  else Engine::Current().LoadScene(kMenuSceneIndex);
}

// The side is not fixed here: InternalNextState reads nextState when the delay ends, so a change
// made in the meantime counts.
void GameManager::NextState(float wait) { CallLater("InternalNextState", wait); }

void GameManager::InternalNextState() {
  // Once the match has a result no side gets another turn (no banner, no controls).
  if (gameOver) return;
  if (nextState == State::Enemy) ToEnemy();
  else if (nextState == State::Player) ToPlayer();
}

void GameManager::ShowInterstitial() { AdService::ShowInterstitial(); }

// The first result stands. After a loss, or a second report of the same win, the gameOver test
// returns before coins or progress are touched.
void GameManager::PLayerWon() {
  ShowInterstitial();
  if (gameOver) return;
  gameOver = true;
  playerWon = true;

  KeyValueStore& store = Store::Current();
  // The uncollected reward of an earlier win is replaced, not added to.
  store.SetInt(SavedProgress::kCoinsEarned, Random::RangeInclusive(kMinCoinsEarned, kMaxCoinsEarned));
  // A level without a saved count starts from kProgressDefault, so its first win stores that value
  // plus one. Without a level record the coins are still granted and the win scene still follows.
  if (levelInfo) {
    std::string key = SavedProgress::ProgressKey(levelInfo->levelName);
    store.SetInt(key, store.GetInt(key, SavedProgress::kProgressDefault) + 1);
  } else {
    Log::Error("GameManager: no level record (levelInfo) set; the win is not counted for any level");
  }
  PlayrerWonSteps();
}

// Shares the gameOver test with PLayerWon, so a loss reported after a win changes neither
// playerWon nor the saved reward.
void GameManager::PlayerLost() {
  ShowInterstitial();
  if (gameOver) return;
  gameOver = true;
  playerWon = false;
  PlayerLostSteps();
}

// The step captures nothing and looks up the level loader only when the delay is over, so it does
// not hold on to one that went away meanwhile.
void GameManager::PlayrerWonSteps() {
  StartSequence(Sequence().Wait(kEndSequenceDelay).Do([] {
    if (LevelLoader::instance) {
      LevelLoader::instance->LoadLevel(kWinSceneIndex);
    } else {
      Log::Error("GameManager: no level loader in the scene; loading scene {} directly", kWinSceneIndex);
      Engine::Current().LoadScene(kWinSceneIndex);
    }
  }));
}

// Unlike a win, a loss stays in the battle scene and only opens the panel, where the retry button
// is.
void GameManager::PlayerLostSteps() {
  StartSequence(Sequence().Wait(kEndSequenceDelay).Do([] {
    if (UIManager::instance && UIManager::instance->lostPanel) UIManager::instance->lostPanel->SetActive(true);
    else Log::Error("GameManager: no lost panel to show");
  }));
}

// Passes the shot to the side ActivePlayer names, or to the first side's Player when it names
// none. With neither, as can happen when the first side is played elsewhere, the call does
// nothing.
void GameManager::PlayerShoot() {
  Player* side = ActivePlayer();
  if (!side && player) side = player.get();
  if (side) side->Shoot();
}

// Picks the side as PlayerShoot does, and also needs that side to have its tankAim set; otherwise
// the call is ignored. PlayerSetOffset follows the same rule.
void GameManager::PlayerClearOffset() {
  Player* side = ActivePlayer();
  if (!side && player) side = player.get();
  if (side && side->tankAim) side->tankAim->ClearOffset();
}

void GameManager::PlayerSetOffset() {
  Player* side = ActivePlayer();
  if (!side && player) side = player.get();
  if (side && side->tankAim) side->tankAim->SetOffset();
}
