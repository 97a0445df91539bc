#pragma once
// Populates its object with clouds circling it: before the first frame it makes a child
// "Clouds" and under it `cloudsCount` objects "Cloud 0", "Cloud 1", ... spread evenly around
// the circle, each with a random sprite of `sprites`, a random distance (cloudRange plus
// cloudDistance) and a random speed (speedRange).
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "scenery/DemoRange.h"

class Cloud;

class DemoClouds : public engine::Behaviour {
  ENGINE_TYPE(DemoClouds, engine::Behaviour)

 public:
  int cloudsCount = 0;
  DemoRange cloudRange;
  DemoRange speedRange;
  int cloudDistance = 0;
  float scale = 1;
  float zOffset = 1;
  std::vector<engine::Ref<engine::Sprite>> sprites;
  engine::Ref<engine::SceneObject> cloudsParent;
  std::vector<engine::Ref<Cloud>> cloudsList;

  void OnStart() override;
};
