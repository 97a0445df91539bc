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
  if (screenRatioScale && screen.y > 0) {
    r.height = r.height * (screen.x / screen.y);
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
  if (placement_) placement_->SetAnchorsFromPercent(ScaledRect(Canvas::ScreenSize()));
}
