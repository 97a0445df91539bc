#pragma once
// Circles its parent: each frame the object sits `distance` from the parent's position in
// the direction `rotation` (degrees), `zOffset` in front of or behind it, turned so that its
// local up points away from the parent; `rotation` advances by `speed` degrees a second.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class Cloud : public engine::Behaviour {
  ENGINE_TYPE(Cloud, engine::Behaviour)

 public:
  float rotation = 0;
  float distance = 0;
  float zOffset = 1;
  float speed = 10;
  // Recorded by whoever made the cloud; the motion follows the object's actual parent.
  engine::Ref<engine::Transform> parent;

  void OnFrame() override;
};
