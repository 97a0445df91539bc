/*
 * Keeps a list of enabled canvases and, for each root canvas, derives a scale from the screen
 * size, places the canvas over the screen and walks its tree to place the elements. Enabling,
 * disabling and destroying a canvas change the shared list and its change count; the per-scene
 * ordering is rebuilt when that count or the scene differs. Drawing order and layout both start
 * from this ordering. Component lookups are cached per element and repeated when the object's
 * component stamp changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/render/Screen.h"
#include "engine/ui/ComponentsStamp.h"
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

// Blending happens between logarithms, so doubling one axis and halving the other cancel out at
// 0.5. With a 1280 × 720 design, a 2560 × 720 screen gives logW 1 and logH 0, hence 2^0.5, about
// 1.41.
float Canvas::currentScale() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  Vec2 screen = ScreenSize();
  // A scale of 1 keeps the logarithms finite and spares size() a division by zero.
  if (designSize.x <= 0 || designSize.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float match = math::ClampUnit(widthHeightBlend);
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

// The live canvases (enabled, on active objects), and a count of the changes to that set.
struct LiveCanvases {
  std::vector<Canvas*> list;
  uint64_t changes = 0;
};
LiveCanvases& Live() {
  static LiveCanvases* live = new LiveCanvases;  // outlives canvases destroyed at exit
  return *live;
}

}  // namespace

void Canvas::OnEnable() {
  Live().list.push_back(this);
  ++Live().changes;
}

void Canvas::OnDisable() {
  std::erase(Live().list, this);
  ++Live().changes;
}

// A canvas destroyed while still listed would leave a dangling pointer; one already disabled is
// not counted as a second change.
Canvas::~Canvas() {
  if (std::find(Live().list.begin(), Live().list.end(), this) != Live().list.end()) OnDisable();
}

// Walks depth first, parents before children. `next` is shared by the whole recursion, so an
// element's cache slot is its position in the walk.
void Canvas::LayOut(Transform& t, const Rect& parentRect, size_t& next) {
  for (Transform* child : t.children()) {
    // Inactive parts wait: a placement applies itself when its object becomes active.
    if (!child->object().activeSelf()) continue;
    if (next == layoutEntries_.size()) layoutEntries_.emplace_back();
    LayoutEntry& e = layoutEntries_[next++];
    const uint64_t stamp = ComponentsStamp(child->object());
    // Adding, hiding or moving an element shifts the slots after it; the transform comparison
    // catches that and looks the components up again.
    if (e.transform != child || e.stamp != stamp) {
      e = {child, stamp, child->object().Get<RectPlacement>(), child->object().Get<LayoutGroup>()};
    }
    // Below a canvas no element is a root canvas: each is placed in its parent's rectangle.
    const Rect rect = e.placement ? e.placement->ApplyToTransformIn(parentRect) : Rect{};
    if (e.group && e.group->enabled()) e.group->Arrange();
    // The recursion may grow layoutEntries_ and move its elements, so `e` must not be used after
    // this call.
    LayOut(*child, rect, next);
  }
}

void Canvas::UpdateLayout() {
  if (!HasOwner()) return;
  Transform& t = transform();
  const uint64_t stamp = ComponentsStamp(object());
  // The flag forces the first lookup whatever value the stamp has.
  if (!ownLooked_ || stamp != ownStamp_) {
    ownPlacement_ = Get<RectPlacement>();
    ownGroup_ = Get<LayoutGroup>();
    ownStamp_ = stamp;
    ownLooked_ = true;
  }
  Rect rect{};
  if (isRootCanvas()) {
    Vec2 screen = ScreenSize();
    float s = currentScale();
    Vec3 center{screen.x * 0.5f, screen.y * 0.5f, 0};
    // Each setter runs only on a difference, so an unchanged canvas is not written again on every
    // layout.
    if (t.position() != center) t.SetPosition(center);
    if (t.rotation() != Quat::Identity()) t.SetRotation(Quat::Identity());
    if (t.localScale() != Vec3{s, s, 1}) t.SetLocalScale({s, s, 1});
    // The canvas's rectangle is the screen in canvas units (as RectPlacement::rect gives it).
    const Vec2 size{screen.x / s, screen.y / s};
    // The origin lies at the pivot: with pivot 0.5, 0.5 and a size of 1280 × 720 the rectangle is
    // {-640, -360, 1280, 720}.
    if (ownPlacement_) rect = {-ownPlacement_->pivot.x * size.x, -ownPlacement_->pivot.y * size.y, size.x, size.y};
  } else if (ownPlacement_) {
    rect = ownPlacement_->rect();
  }
  if (ownGroup_ && ownGroup_->enabled()) ownGroup_->Arrange();
  size_t next = 0;
  LayOut(t, rect, next);
  // Drops slots left from a larger tree, along with their raw pointers.
  layoutEntries_.resize(next);
}

// The centred pivot matches UpdateLayout, which puts a root canvas at the screen's centre.
void Canvas::OnCreate() {
  if (RectPlacement* p = Get<RectPlacement>()) {
    p->pivot = {0.5f, 0.5f};
  } else {
    object().Add<RectPlacement>();
  }
  UpdateLayout();
}

namespace {

// The scene's live canvases in scene order, found again only when the set changes.
const std::vector<Canvas*>& LiveInSceneOrder(const Scene& scene) {
  struct Ordered {
    const Scene* scene = nullptr;
    uint64_t changes = ~uint64_t(0);
    std::vector<Canvas*> list;
  };
  // One scene is cached at a time, so switching between two scenes rebuilds the list at each
  // switch.
  static Ordered ordered;
  const LiveCanvases& live = Live();
  if (ordered.scene != &scene || ordered.changes != live.changes) {
    ordered = {&scene, live.changes, {}};
    std::unordered_set<const SceneObject*> owners;
    for (Canvas* c : live.list)
      if (c->HasOwner() && c->object().scene() == &scene) owners.insert(&c->object());
    for (const auto& o : scene.objects())
      if (owners.contains(o.get()))
        for (Canvas* c : o->GetAll<Canvas>())
          if (std::find(live.list.begin(), live.list.end(), c) != live.list.end()) ordered.list.push_back(c);
  }
  // The returned reference keeps its contents until a call with another scene or a changed set
  // replaces them.
  return ordered.list;
}

}  // namespace

// Liveness and parentage are tested on each call, since reparenting does not touch the change
// count. The stable sort keeps scene order among ties: orders 5, 0, 5 become 0, then the first 5,
// then the second.
std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : LiveInSceneOrder(scene))
    if (c->IsLive() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Canvas::UpdateAllLayouts(const Scene& scene) {
  // Canvas trees lay out independently, so their drawing order does not matter here.
  for (Canvas* c : LiveInSceneOrder(scene))
    if (c->IsLive() && c->isRootCanvas()) c->UpdateLayout();
}

}  // namespace engine
