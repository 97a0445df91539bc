#pragma once
// Keeps every piece of the battlefield's destructible terrain part of the ground: the baked
// terrain and each piece split off it carry this component (copies travel with the pieces),
// so each stays tagged and layered "Ground" and drawn on the "Ground" sorting layer, which
// the tanks' ground probes, the bot's ray casts and the rockets rely on. A piece that has
// left the battlefield (the area tagged "Boundary") is destroyed.
#include "engine/core/Component.h"

class TerrainPiece : public engine::Behaviour {
  ENGINE_TYPE(TerrainPiece, engine::Behaviour)

 public:
  static constexpr const char* kGround = "Ground";
  static constexpr const char* kBoundary = "Boundary";

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void MarkAsGround();
};
