#pragma once
// Draws the arc of a launch at `angle` degrees with speed `velocity` under gravity into the
// line renderer on its object, from the object's position to where the arc comes back to
// its height. A stand-alone drawer: the battle's own preview is TankAim_2.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"

class LaunchArcRenderer : public engine::Behaviour {
  ENGINE_TYPE(LaunchArcRenderer, engine::Behaviour)

 public:
  float angle = 2;       // degrees above the horizontal
  float velocity = 2;
  int resolution = 10;   // segments of the line
  float g = 0;           // gravity's magnitude
  float radianAngle = 0;
  engine::Ref<engine::LineRenderer> line;

  // resolution + 1 points, from the start to the far end of the arc.
  std::vector<engine::Vec3> CalculateArcArray();
  // The point at fraction `t` of the horizontal distance `maxDistance`.
  engine::Vec3 CalculateArcPoint(float t, float maxDistance);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  int Segments() const;
};
