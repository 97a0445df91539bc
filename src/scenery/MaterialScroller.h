#pragma once
// Scrolls a material's main texture sideways: the offset starts at 0 and grows by
// `scrollSpeed` texture units a second without bound. The material is shared, so every
// renderer drawn with it scrolls (its texture should repeat).
#include "engine/core/Component.h"
#include "engine/render/Material.h"

class MaterialScroller : public engine::Behaviour {
  ENGINE_TYPE(MaterialScroller, engine::Behaviour)

 public:
  engine::Ref<engine::Material> material;
  float scrollSpeed = 10;
  float offset = 0;

  void OnStart() override;
  void OnFrame() override;
};
