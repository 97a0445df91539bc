#pragma once
// Control of the player's tank, added by the match when it spawns the tank. In the
// player's turn it feeds the move joystick's horizontal input to the drive, keeps the
// fuel bar current and shows the trajectory dots only while the tank stands still. It
// fires when the HUD's fire button is pressed and reports the player's death.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Joystick.h"
#include "progression/WeaponArming.h"

class Health;
class TankAim;
class TankController;
class TankWeapons;

class Player : public engine::Behaviour, public PlayerWeapons {
  ENGINE_TYPE(Player, engine::Behaviour)

 public:
  static constexpr float kRemoveDelay = 0.1f;  // death to the removal of the tank

  // The trajectory-dots object; shown and hidden here.
  engine::Ref<engine::SceneObject> aimDrawer;
  engine::Ref<TankController> tankController;
  engine::Ref<TankAim> tankAim;
  engine::Ref<TankWeapons> tankWeapons;
  engine::Ref<Health> health;
  // Only its horizontal input (-1..1) is used.
  engine::Ref<engine::FixedJoystick> moveJoystick;

  // Start of the player's turn: full fuel, the tank may drive.
  void Activate();
  // Fires in the player's turn; does nothing otherwise.
  void Shoot();
  // The tank's health reached zero.
  void Death();

  WeaponCarrier* playerCarrier() const override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void FindMoveJoystick();
};
