#pragma once
// Places its text element by a rectangle in percent of the parent and sizes the text by the
// screen height: `ratio` percent of it, in screen pixels. Recomputed every frame.
#include "engine/core/Component.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"

class UITextScale : public engine::Behaviour {
  ENGINE_TYPE(UITextScale, engine::Behaviour)

 public:
  float ratio = 10;
  engine::Rect rect{0, 0, 100, 100};

  // The font size in pixels for a screen `screenHeight` pixels high.
  int FontSizeFor(float screenHeight) const;

  void OnStart() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::Text> text_;
  engine::Ref<engine::RectPlacement> placement_;
};
