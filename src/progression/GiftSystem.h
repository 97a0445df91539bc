#pragma once
// The gift box's presentation: pressed, the closed box (this object) gives way to the
// opened one and the back button appears.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class GiftSystem : public engine::Behaviour {
  ENGINE_TYPE(GiftSystem, engine::Behaviour)

 public:
  engine::Ref<engine::SceneObject> emptyGift;
  engine::Ref<engine::SceneObject> BackButton;

  // Bound to the gift box.
  void CLickGift();
};
