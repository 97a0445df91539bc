#pragma once
// Turns a tank's gun and mirrors its hull so that the tank faces where the gun points. In
// the player's turn, while the aim joystick is dragged, the drag direction added to the
// direction kept from the previous drag steers the gun, and the drag length times the
// weapon's speed is the shot's power. While the joystick reads zero (a tap, or a finger
// still inside its dead zone) the gun and the power keep their last values.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"
#include "progression/WeaponData.h"

class TankParts;
class TankWeapons;

class TankAim : public engine::Behaviour {
  ENGINE_TYPE(TankAim, engine::Behaviour)

 public:
  engine::Ref<engine::Transform> aim;       // the gun
  engine::Ref<engine::Transform> tankBody;  // the hull
  // Drag length × weapon speed; kept when the drag ends.
  float power = 0;
  bool setAiming = false;
  // The gun's direction when the last drag ended.
  engine::Vec2 lastDir;
  // The gun's local position as built (facing right).
  engine::Vec3 aimStartPos;
  engine::Ref<engine::FloatingJoystick> aimJoystick;
  engine::Ref<TankParts> tankParts;

  // A drag of the aim control starts.
  void ClearOffset();
  // The drag ends: the gun's direction is kept for the next drag.
  void SetOffset();
  // Gives the tank `newWeapon` and recomputes the aim once.
  void ResetGun(engine::Ref<WeaponData> newWeapon);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void FindJoystick();
  // Power and gun direction from the joystick.
  void FollowJoystick();
  // Hull scale and gun position for the side the gun points to.
  void Face();
  TankWeapons* Weapons() const;
  float WeaponSpeed() const;
};
