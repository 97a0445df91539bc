/*
 * Converts a percent rectangle into anchors, once at start and again on each frame. ScaledRect
 * computes the rectangle and PlaceByPercent applies it if the anchors would change.
 */
#include "progression/UICanvasScale.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

using namespace engine;

ENGINE_REGISTER(UICanvasScale) {
  r.Field("screenRatioScale", &UICanvasScale::screenRatioScale);
  r.Field("rect", &UICanvasScale::rect);
}

Rect UICanvasScale::ScaledRect(Vec2 screen) const {
  Rect r = rect;
  // The height check avoids dividing by zero; such a screen leaves the rectangle unstretched.
  if (screenRatioScale && screen.y > 0) {
    r.height = r.height * (screen.x / screen.y);
    // Uses the height already stretched above, so the order matters. On a 2000 by 1000 screen, y 0
    // and height 100 become height 200 and y -50.
    r.y = r.y - 0.25f * r.height;
  }
  return r;
}

void UICanvasScale::OnStart() {
  placement_ = Ref<RectPlacement>(Get<RectPlacement>());
  if (!placement_) Log::Warning("UICanvasScale on \"{}\": no placement to scale", object().name);
  OnFrame();
}

void UICanvasScale::OnFrame() {
  if (placement_) PlaceByPercent(*placement_, ScaledRect(Canvas::ScreenSize()));
}

void PlaceByPercent(RectPlacement& placement, const Rect& percent) {
  // Unchanged anchors are left alone, so a layout that has not moved stays as it was.
  const Vec2 low{percent.x / 100.0f, percent.y / 100.0f};
  // The high corner is the origin plus the size: y -50 with height 200 gives 1.5.
  const Vec2 high{(percent.x + percent.width) / 100.0f, (percent.y + percent.height) / 100.0f};
  if (placement.anchorLow.x != low.x || placement.anchorLow.y != low.y || placement.anchorHigh.x != high.x ||
      placement.anchorHigh.y != high.y)
    placement.SetAnchorsFromPercent(percent);
}
