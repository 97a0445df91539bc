#pragma once
// The trajectory dots of the player's shot: dot i sits where a rocket launched now would
// be after dotSeparation × i + dotShift physics steps, under gravity alone. The dots are
// shown only while the launch speed exceeds drawBound. The row ends where the path first
// meets the ground or a tank (one ray cast per segment between dots, starting at the fire
// point): later dots are hidden and the landing marker sits on that point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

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
  // Marks where the previewed path first meets the ground or a tank; hidden when it meets
  // nothing within the dots. Optional.
  engine::Ref<engine::Transform> landingMarker;
  // The layers the path stops at; 0 takes "Ground" and "Tank".
  int stopLayers = 0;

  // Places the dots along the path of a rocket launched with `shotForce`.
  void DrawTrajectory(engine::Vec2 shotForce);

  void OnCreate() override;
  void OnFrame() override;

 private:
  void ShowDots(bool shown);
  void ShowMarker(bool shown);
  // The first thing the segment from `from` to `to` meets, skipping the aiming tank.
  engine::RayHit FirstHit(engine::Vec2 from, engine::Vec2 to) const;
  // The launch velocity the player's shot would have now.
  engine::Vec2 LaunchVelocity() const;
};
