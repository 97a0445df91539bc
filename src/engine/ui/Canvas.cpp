/*
 * Works out how canvas units map to screen pixels and pushes the layout down the transform tree.
 * UpdateLayout centres a root canvas on the screen with the scale from currentScale, then LayOut
 * walks the children depth-first, so that a parent is placed before what lies below it.
 * UpdateAllLayouts starts only from root canvases; nested ones are reached through their root's
 * walk.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectPlacement.h"

namespace engine {

ENGINE_REGISTER(Canvas) {
  EnumNames::Register(typeid(CanvasScaleMode), {"ConstantPixelSize", "ScaleWithScreenSize"});
  r.Field("sortingOrder", &Canvas::sortingOrder);
  r.Field("scaleMode", &Canvas::scaleMode);
  r.Field("designSize", &Canvas::designSize);
  r.Field("widthHeightBlend", &Canvas::widthHeightBlend);
  r.Field("scaleFactor", &Canvas::scaleFactor);
}

Vec2 Canvas::ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }

// The result is above zero, so size() can divide by it; sizes of zero or less fall back to 1
// before they reach the logarithm. For a design of 1280 × 720 on a 2560 × 720 screen with a blend
// of 0.5, the logarithms are 1 and 0, and the scale is 2^0.5, about 1.41.
float Canvas::currentScale() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  Vec2 screen = ScreenSize();
  if (designSize.x <= 0 || designSize.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float match = math::Clamp01(widthHeightBlend);
  float logW = std::log2(screen.x / designSize.x);
  float logH = std::log2(screen.y / designSize.y);
  return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::size() const {
  float s = currentScale();
  Vec2 screen = ScreenSize();
  return {screen.x / s, screen.y / s};
}

bool Canvas::isRootCanvas() const {
  if (!HasOwner()) return true;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->object().Get<Canvas>()) return false;
  return true;
}

namespace {
void LayOut(Transform& t) {
  for (Transform* child : t.children()) {
    if (RectPlacement* p = child->object().Get<RectPlacement>()) p->ApplyToTransform();
    // A group arranges after its own object is placed and before the walk goes on to its children.
    if (LayoutGroup* g = child->object().Get<LayoutGroup>(); g && g->enabled()) g->Arrange();
    LayOut(*child);
  }
}
}  // namespace

void Canvas::UpdateLayout() {
  if (!HasOwner()) return;
  Transform& t = transform();
  if (isRootCanvas()) {
    Vec2 screen = ScreenSize();
    float s = currentScale();
    Vec3 center{screen.x * 0.5f, screen.y * 0.5f, 0};
    // Each value is compared first, so an unchanged screen writes nothing to the transform.
    if (t.position() != center) t.SetPosition(center);
    if (t.rotation() != Quat::Identity()) t.SetRotation(Quat::Identity());
    if (t.localScale() != Vec3{s, s, 1}) t.SetLocalScale({s, s, 1});
  }
  if (LayoutGroup* g = Get<LayoutGroup>(); g && g->enabled()) g->Arrange();
  LayOut(t);
}

void Canvas::OnCreate() {
  if (RectPlacement* p = Get<RectPlacement>()) {
    // The transform sits at the screen centre, so the pivot must be the middle of the rectangle
    // for it to cover the screen.
    p->pivot = {0.5f, 0.5f};
  } else {
    object().Add<RectPlacement>();
  }
  UpdateLayout();
}

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.FindAll<Canvas>())
    if (c->IsLive() && c->isRootCanvas()) out.push_back(c);
  // The sort must be stable so that canvases of equal sortingOrder keep the order in which FindAll
  // gave them.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Canvas::UpdateAllLayouts(const Scene& scene) {
  for (Canvas* c : RootCanvases(scene)) c->UpdateLayout();
}

}  // namespace engine
