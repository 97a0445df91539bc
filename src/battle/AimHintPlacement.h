#pragma once
// Keeps the aim area's "DRAG HERE TO AIM" hint off the tanks and the trajectory dots: the hint
// stands in one corner of the aim area (bottom left first) and moves to the next corner only
// when what it covers would be hidden by it, so it does not jump about while nothing is in
// its way.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class AimHintPlacement : public engine::Behaviour {
  ENGINE_TYPE(AimHintPlacement, engine::Behaviour)

 public:
  // How far the hint stands in from the aim area's edges, in canvas units.
  engine::Vec2 inset{24, 36};
  // The part of a tank kept clear, around its origin, in world units.
  static constexpr float kTankHalfWidth = 1.0f;
  static constexpr float kTankHeight = 1.3f;
  // The part of a dot kept clear, in screen pixels around its centre.
  static constexpr float kDotRadius = 12.0f;

  void OnLateFrame() override;

 private:
  int corner_ = 0;  // 0 bottom left, 1 bottom right, 2 top left, 3 top right
  void PlaceAt(int corner);
  // How many tanks and dots the hint's rectangle covers where it stands now.
  int Covered() const;
};
