#pragma once
// One tank's health bar with two fills: the main fill slides quickly toward the new
// health fraction, the delayed fill behind it follows after a pause, so the amount just
// lost stays visible for a moment.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class Health;

class UIHealthbar : public engine::Behaviour {
  ENGINE_TYPE(UIHealthbar, engine::Behaviour)

 public:
  float speed = 0.2f;        // rate of the main fill
  float delay = 0.8f;        // seconds before the delayed fill follows
  float delaySpeed = 0.02f;  // rate of the delayed fill
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Image> delayImage;
  // Set by the match before the bar's object is activated.
  engine::Ref<Health> target;
  float mainFill = 1;   // where the main fill moves to
  float delayFill = 1;  // where the delayed fill moves to

  // The target was hit: new main fraction; the delayed fill catches up `delay` s later.
  void ChangeFill();
  void ChangeDelayFill();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
};
