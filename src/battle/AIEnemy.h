#pragma once
// The computer's control of the enemy tank, added by the match when it spawns the tank.
// In the computer's turn it drives toward a point a random distance beyond the player's
// tank until it is close enough or nearly out of fuel, faces the player, swings the gun
// toward a fixed elevation above the line to the player, waits a second and fires a
// random weapon with a speed proportional to the distance times a random factor. It also
// reports the enemy's death.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class Health;
class TankController;
class TankParts;
class TankWeapons;

class AIEnemy : public engine::Behaviour {
  ENGINE_TYPE(AIEnemy, engine::Behaviour)

 public:
  enum class State : int32_t {
    Idle = 0,   // waiting for the shot
    Move = 1,   // driving to the destination
    Shoot = 2,  // facing the player and aiming
  };

  static constexpr int kMinWantedDistance = 6;      // inclusive
  static constexpr int kMaxWantedDistance = 9;      // inclusive
  static constexpr float kArrivalTolerance = 1.0f;  // close enough to the destination
  static constexpr float kReserveGas = 0.1f;        // stops driving at this much fuel
  static constexpr float kAimLift = 0.5f;           // up offset of the aim direction
  static constexpr float kPassedTurnDelay = 3;      // a tank that cannot fire hands over this late
  static constexpr float kAimTurnRate = 0.1f;       // gap closed per frame
  static constexpr float kAimTolerance = 0.1f;      // per coordinate
  static constexpr float kAttackDelay = 1.0f;
  static constexpr float kMinShotFactor = 1.6f;     // inclusive
  static constexpr float kMaxShotFactor = 2.0f;     // inclusive

  State state = State::Idle;
  engine::Ref<engine::Transform> tankBody;
  engine::Ref<engine::Transform> aim;
  float wantedDistance = 5;
  float destinationX = 0;
  float distance = 0;
  engine::Ref<TankController> tankController;
  engine::Ref<TankWeapons> tankWeapons;
  engine::Ref<Health> health;
  engine::Ref<engine::Transform> player;
  engine::Vec3 aimStartPos;
  engine::Ref<TankParts> parts;

  void Init();
  void Activate();
  void Move();
  void MoveLeft();
  void MoveRight();
  bool CloseEnoughPosition(engine::Vec2 a, engine::Vec2 b, float acceptableDifference) const;
  bool CloseEnoughFloat(float a, float b, float acceptableDifference) const;
  void Attack();
  void OutOfGas();
  void Death();

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  // Ends this turn without a shot, so the match goes on.
  void PassTurn();
  bool PlayerIsLeft() const;
  // Hull scale and gun position for the side the player is on.
  void FacePlayer();
  void AimAtPlayer();
};
