#pragma once
// Erases and stamps every destructible object of a showcase scene on its second frame, when
// the objects have shown their first redraw: each hole is a circle (x, y, radius) in world
// space, cut from every object it touches, and each hole also gets the stamp texture around
// it when one is set.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

class ScriptedErase : public engine::Behaviour {
  ENGINE_TYPE(ScriptedErase, engine::Behaviour)

 public:
  static constexpr int kCircleCorners = 20;

  std::vector<engine::Vec3> holes;  // x, y and radius of each hole
  engine::Ref<engine::Texture> stamp;
  float stampScale = 1.4f;  // the stamp's half-size, in hole radii

  void OnFrame() override;

 private:
  int frames_ = 0;
};
