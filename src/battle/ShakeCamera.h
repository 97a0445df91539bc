#pragma once
// A self-contained shaker that moves its own object: it eases back toward its rest
// position every frame and jitters while `shake` seconds remain. The class-wide
// operations act on the last ShakeCamera to start.
#include "engine/core/Component.h"

class ShakeCamera : public engine::Behaviour {
  ENGINE_TYPE(ShakeCamera, engine::Behaviour)

 public:
  static constexpr float kEase = 0.05f;    // gap to the rest position closed per frame
  static constexpr float kJitter = 0.15f;  // largest offset per axis while shaking

  static engine::Ref<ShakeCamera> instance;

  // The rest position.
  engine::Vec3 position;
  // Seconds of shaking left.
  float shake = 0;

  static void SetPosition(engine::Vec3 p);
  static void Move(engine::Vec3 p);
  static void SetShake(float s);

  void OnStart() override;
  void OnFrame() override;
};
