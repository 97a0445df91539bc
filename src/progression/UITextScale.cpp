/*
 * Looks up the text and its placement once at the start, then recomputes both from the current
 * screen size, so a resized window is followed.
 */
#include "progression/UITextScale.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "progression/UICanvasScale.h"

using namespace engine;

ENGINE_REGISTER(UITextScale) {
  r.Field("ratio", &UITextScale::ratio);
  r.Field("rect", &UITextScale::rect);
}

// The cast drops the fraction: ratio 10 gives 108 pixels on a 1080-pixel screen and 72 on a
// 725-pixel one.
int UITextScale::FontSizeFor(float screenHeight) const { return static_cast<int>(ratio / 100.0f * screenHeight); }

void UITextScale::OnStart() {
  text_ = Ref<Text>(Get<Text>());
  placement_ = Ref<RectPlacement>(Get<RectPlacement>());
  if (!text_ || !placement_) Log::Warning("UITextScale on \"{}\": needs a text and a placement", object().name);
  if (text_) text_->fontSizeInPixels = true;
  // Applies the layout at once instead of waiting for the first frame.
  OnFrame();
}

void UITextScale::OnFrame() {
  if (text_) text_->fontSize = FontSizeFor(Canvas::ScreenSize().y);
  if (placement_) PlaceByPercent(*placement_, rect);
}
