#pragma once
// The referee of a battle scene. On the scene's start it spawns the player's chosen tank
// and a random enemy tank and wires them to the HUD, the trajectory dots, the camera's
// target group and the weapon manager; 5 s later the player gets the first turn. It holds
// the turn state that every battle component consults, ends a turn when a shot is fired,
// starts the next one a fixed time after the shot's explosion, and ends the match at the
// first death: a win stores the coins earned and one more win for the level and leaves
// the scene, a loss opens the lost panel.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/rig/TargetGroup.h"
#include "progression/LevelInfo.h"
#include "progression/MatchRewardSwitches.h"

class AIEnemy;
class Player;
class TankInfo;
class TanksManager;
class UIHealthbar;
class UIManager;
class WeaponManager;

class GameManager : public engine::Behaviour, public MatchRewardSwitches {
  ENGINE_TYPE(GameManager, engine::Behaviour)

 public:
  enum class State : int32_t {
    Waiting = 0,  // nobody may act: start delay, rocket in flight, settling, match over
    Player = 1,   // the player's turn
    Enemy = 2,    // the computer's turn
  };

  static constexpr float kStartDelay = 5.0f;     // scene start to the first turn
  static constexpr float kEndSequenceDelay = 3.0f;  // death to the scene change or lost panel
  static constexpr int kWinSceneIndex = 1;       // the scene loaded after a win
  static constexpr int kMenuSceneIndex = 0;      // where a battle that cannot start goes
  static constexpr int kMinCoinsEarned = 100;    // inclusive
  static constexpr int kMaxCoinsEarned = 399;    // inclusive
  static constexpr float kActiveTankRadius = 3;  // framing room of the side to play (two players)

  // Never cleared: after the scene is left it still refers to the last match (the reward
  // screen reads `reward` and `gift` through it).
  static engine::Ref<GameManager> instance;

  bool reward = false;
  bool gift = false;
  engine::Ref<LevelInfo> levelInfo;
  State gameState = State::Waiting;
  // World x strip inside which tanks drive and the computer picks its destination.
  int leftBound = 0;
  int rightBound = 0;
  std::vector<engine::Ref<engine::Sprite>> catEnemies;
  engine::Ref<engine::Transform> playerSpawnPoint;
  engine::Ref<engine::Transform> enemySpawnPoint;
  engine::Ref<UIHealthbar> playerHB;
  engine::Ref<UIHealthbar> enemyHB;
  // The trajectory-dots object (carries TankAim_2); also the player's aim drawer.
  engine::Ref<engine::SceneObject> dots;
  bool gameOver = false;
  bool playerWon = false;
  engine::Ref<AIEnemy> enemy;
  engine::Ref<Player> player;
  State nextState = State::Waiting;
  engine::Ref<engine::TargetGroup> targetGroup;
  engine::Ref<WeaponManager> weaponManager;
  engine::Ref<TanksManager> tanksManager;
  engine::Ref<UIManager> uIManager;
  // Two-player match: the second tank's control (the enemy stays empty), and the winner,
  // 1 or 2, once decided (0 before).
  bool twoPlayers = false;
  engine::Ref<Player> secondPlayer;
  int duelWinner = 0;
  // Set when the battle could not start (no tanks to spawn) and went back to the menu.
  bool abandoned = false;
  // An online match: one of the two sides is played on another device (DuelLink).
  bool online = false;

  void SpawnPlayers();
  void ToPlayer();
  void ToEnemy();
  // Ends the current turn (right after a rocket was launched) and remembers whose is next.
  void Wait();
  // A shot that could not be made: the turn ends as after a shot, and the next one starts
  // after the usual delay.
  void PassTurn();
  // Starts the remembered turn `wait` seconds from now (every explosion calls it).
  void NextState(float wait);
  void InternalNextState();
  void PLayerWon();
  void PlayerLost();
  void PlayrerWonSteps();
  void PlayerLostSteps();
  // Bound to the HUD's fire button and aim control.
  void PlayerShoot();
  void PlayerClearOffset();
  void PlayerSetOffset();
  // The side whose turn it is: the player in State::Player, the second player in
  // State::Enemy of a two-player match; null otherwise.
  Player* ActivePlayer() const;
  // A two-player match is decided: side `winner` (1 or 2) won; `how` replaces the result
  // panel's usual line (a forfeit says so).
  void DuelWon(int winner, const std::string& how = {});
  // The result panel's PLAY AGAIN of a two-player match: the level again; online, the other
  // player is asked first (DuelLink::AskRematch).
  void PlayAgain();
  // Online, once the result panel shows: its line says where a rematch stands, and PLAY
  // AGAIN is offered or not.
  void ShowRematch(const std::string& line, bool playAgainOffered);
  // The tank of side 1 (the first, "Player") or 2 (the second, "Enemy"); null when there is
  // none (not spawned, or destroyed).
  engine::SceneObject* TankOf(int side) const;
  // Whether side `side` is played on this device (always, unless the match is online).
  bool SideIsLocal(int side) const;

  // The reward screen reads and clears these after the battle was left.
  bool& rewardSwitch() override { return reward; }
  bool& giftSwitch() override { return gift; }

  void OnCreate() override;
  void OnStart() override;

 private:
  bool registered_ = false;
  static void ShowInterstitial();
  void SetFramedTarget(size_t index, engine::Transform& tank);
  void SpawnSecondPlayer(const TankInfo* firstPlayersTank);
  // Online: the pause panel loses its restart button and the result panel's asks the
  // other player.
  void HideRestarts();
  // Two-player match: the dots, the weapon panel and the camera follow `tank`.
  void HandControlsTo(engine::SceneObject& tank);
  engine::Ref<engine::SceneObject> tanks_[2];  // sides 1 and 2
  // The battle cannot be played: logs why and goes back to the menu.
  void Abandon(const std::string& why);
};
