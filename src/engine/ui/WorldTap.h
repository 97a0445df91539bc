#pragma once
// Taps and clicks on a scene object in the world. A touch (the mouse's left button included)
// that goes down over the object and comes up over it again is a tap, provided no interface
// element took the press. "Over the object" means inside the world bounds of one of the
// sprites drawn by the object or its children, seen through the primary camera.
//
// Add a WorldTap to the object; its `tapped` event fires in the frame step of the frame in
// which the finger is lifted.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

class WorldTap : public Behaviour {
  ENGINE_TYPE(WorldTap, Behaviour)

 public:
  Event<> tapped;

  // Whether the screen point falls on the object's sprites, seen through `camera`
  // (the primary camera when null).
  bool Covers(Vec2 screenPoint, const Camera* camera = nullptr) const;

  void OnFrame() override;
  void OnDisable() override;

 private:
  std::map<int, bool> pressedHere_;  // finger id -> went down over the object
};

}  // namespace engine
