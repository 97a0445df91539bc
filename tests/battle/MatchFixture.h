#pragma once
// A battle scene from the fixtures (scenes/Match.json): ground, boundary, two spawn
// points, the match, the catalogues, the HUD with its bars, sticks and buttons (the input
// and interface modules deliver injected touches to them). The match starts with the
// first frame. scenes/Duel.json adds the camera rig, its shakers and the transition.
#include <functional>

#include "BattleFixture.h"
#include "battle/AIEnemy.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/Player.h"
#include "battle/TankAim.h"
#include "battle/TankController.h"
#include "battle/UIManager.h"

class MatchTest : public BattleTest {
 protected:
  static constexpr int kMatchScene = 0;
  static constexpr int kDuelScene = 2;

  void SetUp() override;

  // Loads the scene and runs its first frame (the tanks are spawned in it).
  void StartMatch(int scene = kMatchScene);
  GameManager& match() const { return *GameManager::instance; }
  engine::SceneObject* PlayerTank() const { return engine_->scene().Find("Player"); }
  engine::SceneObject* EnemyTank() const { return engine_->scene().Find("Enemy"); }
  // Runs frames until `done` holds or `seconds` have passed; true when it held.
  bool RunUntil(const std::function<bool()>& done, float seconds);
  // Points the player's gun along `degrees` with `power` (what a drag of the aim stick does).
  void AimPlayer(float degrees, float power);
  int CountAlive(const std::string& name) const;

  // Screen points of the HUD's controls (the scene lays them out for 1280 × 720).
  static constexpr engine::Vec2 kMoveStick{200, 200};
  static constexpr float kMoveStickRadius = 100;
  static constexpr engine::Vec2 kAimStick{980, 250};
  static constexpr float kAimStickRadius = 100;
  static constexpr engine::Vec2 kFireButton{1180, 500};
  // A finger on the move stick at `input` (-1..1) of its radius; Release lets it go.
  void HoldMoveStick(float input);
  void ReleaseMoveStick();
  // A whole drag of the aim stick, from its centre to `input` × its radius, then released.
  void DragAimStick(engine::Vec2 input);
  void PressFire();
  static constexpr int kMoveFinger = 0;
  static constexpr int kAimFinger = 1;
  bool moveHeld_ = false;
};
