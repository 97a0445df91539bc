#pragma once
// The referee of a battle scene. On the scene's start it spawns the player's chosen tank
// and a random enemy tank and wires them to the HUD, the trajectory dots, the camera's
// target group and the weapon manager; 5 s later the player gets the first turn. It holds
// the turn state that every battle component consults, ends a turn when a shot is fired,
// starts the next one a fixed time after the shot's explosion, and ends the match at the
// first death: a win stores the coins earned and one more win for the level and leaves
// the scene, a loss opens the lost panel.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/rig/TargetGroup.h"
#include "progression/LevelInfo.h"
#include "progression/MatchRewardSwitches.h"

class AIEnemy;
class Player;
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
  static constexpr int kMinCoinsEarned = 100;    // inclusive
  static constexpr int kMaxCoinsEarned = 399;    // inclusive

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

  void SpawnPlayers();
  void ToPlayer();
  void ToEnemy();
  // Ends the current turn (right after a rocket was launched) and remembers whose is next.
  void Wait();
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

  // The reward screen reads and clears these after the battle was left.
  bool& rewardSwitch() override { return reward; }
  bool& giftSwitch() override { return gift; }

  void OnCreate() override;
  void OnStart() override;

 private:
  bool registered_ = false;
  static void ShowInterstitial();
  void SetFramedTarget(size_t index, engine::Transform& tank);
};
