#pragma once
// A falling rock of the showcase: at its first contact it erases five times its own
// collider outline from every destructible object, stamps `modifierTexture` (5 x 5 half-
// extents) around its position on every one, and removes itself.
#include "engine/core/Component.h"
#include "engine/render/Texture.h"

class Meteor : public engine::Behaviour {
  ENGINE_TYPE(Meteor, engine::Behaviour)

 public:
  static constexpr float kHoleScale = 5;
  static constexpr float kStampSize = 5;
  engine::Ref<engine::Texture> modifierTexture;

  void OnContactBegin(const engine::Collision& collision) override;

  // The impact itself (also for scripted landings).
  void Land();

 private:
  bool landed_ = false;
};
