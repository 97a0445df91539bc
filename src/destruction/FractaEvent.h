#pragma once
// The anchor event's report: the objects that came loose from their anchors.
#include <vector>

#include "engine/core/SceneObject.h"

class FractaEvent {
 public:
  std::vector<engine::Ref<engine::SceneObject>> reportList;
};
