#pragma once
// Satellites circling their object, each a destructible of its own: before the first frame
// it makes a child "Satelites" and under it "Satelite 1", "Satelite 2", ... one per sprite,
// spread evenly round the circle at `sateliteDistance`, circling at `sateliteSpeed`. The
// first is on destruction layer 2, all others on layer 3, so a layer filter can pick them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class DemoSatelites : public engine::Behaviour {
  ENGINE_TYPE(DemoSatelites, engine::Behaviour)

 public:
  static constexpr float kZOffset = -5;
  std::vector<engine::Ref<engine::Sprite>> sprites;
  float sateliteDistance = 1;
  float sateliteSpeed = 1;
  engine::Ref<engine::SceneObject> sateliteParent;

  void OnStart() override;
};
