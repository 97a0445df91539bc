#pragma once
// The trajectory dots of the player's shot: dot i sits where a rocket launched now would
// be after dotSeparation × i + dotShift physics steps, under gravity alone (the rocket's own
// drag and gravity factor are left out). The dots are shown only while the launch speed
// exceeds drawBound; the whole row is shown, wherever the path goes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class TankAim;

class TankAim_2 : public engine::Behaviour {
  ENGINE_TYPE(TankAim_2, engine::Behaviour)

 public:
  // The player's tank's aiming and fire point, set by the match at spawn.
  engine::Ref<TankAim> target;
  float drawBound = 10;
  float dotSeparation = 1;
  float dotShift = 0;
  std::vector<engine::Ref<engine::Transform>> dots;
  engine::Ref<engine::Transform> ballPos;
  int numberOfDots = 0;
  float x1 = 0;
  float y1 = 0;
  bool draw = false;

  // Places the dots along the path of a rocket launched with `shotForce`.
  void DrawTrajectory(engine::Vec2 shotForce);

  void OnCreate() override;
  void OnFrame() override;

 private:
  void ShowDots(bool shown);
  // The launch velocity the player's shot would have now.
  engine::Vec2 LaunchVelocity() const;
};
