#pragma once
// A group of transforms that cameras frame together. Each member has a weight (0 leaves
// it out) and a radius (the room it needs around its position). The group's own object
// is kept at the group's centre, so a camera can follow it like any single target.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class TargetGroup : public Behaviour {
  ENGINE_TYPE(TargetGroup, Behaviour)

 public:
  struct Target {
    ENGINE_STRUCT(Target)
    Ref<Transform> target;
    float weight = 1;
    float radius = 1;
  };
  enum class PositionMode { GroupCenter, GroupAverage };

  std::vector<Target> targets;
  // The centre is the middle of the bounding box, or the members' weighted average.
  PositionMode positionMode = PositionMode::GroupCenter;

  // True when at least one live member has a positive weight.
  bool IsEmpty() const;
  // World box around every live weighted member, each grown by its radius (xy; z flat).
  Bounds BoundingBox() const;
  Vec3 Center() const;
  // Moves the group's object to the centre (cameras call it before they read the group).
  void UpdatePosition();

  void OnLateFrame() override { UpdatePosition(); }
};

}  // namespace engine
