#pragma once
// Places its element by a rectangle in percent of the parent (x, y, width, height), the
// height optionally stretched by the screen's aspect ratio. Recomputed every frame, so it
// follows resizing and rotation.
#include "engine/core/Component.h"
#include "engine/ui/RectPlacement.h"

// Sets `placement`'s anchors from a rectangle in percent of its parent, when they differ.
void PlaceByPercent(engine::RectPlacement& placement, const engine::Rect& percent);

class UICanvasScale : public engine::Behaviour {
  ENGINE_TYPE(UICanvasScale, engine::Behaviour)

 public:
  bool screenRatioScale = false;
  engine::Rect rect{0, 0, 100, 100};

  // The percent rectangle after the optional aspect stretch, for a screen of `screen` pixels.
  engine::Rect ScaledRect(engine::Vec2 screen) const;

  void OnStart() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::RectPlacement> placement_;
};
