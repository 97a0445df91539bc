/*
 * Finds the controls a pointer can reach and reports those off screen, too small or overlapping.
 * ReachableControls flattens the root canvas trees into one list in drawing order and drops
 * covered controls; Check then tests the bounds, size and pairs of what remains. Rectangles are
 * read from the transforms as they stand, so the layout must be up to date before the call.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectPlacement.h"

namespace engine::LayoutCheck {
namespace {

// One drawn object of a canvas tree, in drawing order.
struct Drawn {
  const Transform* transform;
  bool control;        // carries a component that takes pointer events
  bool underControl;   // the object or one of its parents is a control
  bool blocks;         // draws a picture that takes the pointer
  Rect rect;
};

// A disabled behaviour does not count, but the search goes on: another live handler on the same
// object still makes it a control.
bool TakesPointerEvents(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    const auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (b && !b->enabled()) continue;
    if (dynamic_cast<const UiEventHandler*>(c.get())) return true;
  }
  return false;
}

// Adds the parent before its children and siblings in order, so a higher index means drawn later.
// An inactive object drops its whole subtree.
void Visit(const Transform& t, bool underControl, std::vector<Drawn>& out) {
  const SceneObject& o = t.object();
  if (!o.alive() || !o.activeInTree()) return;
  auto* placement = o.Get<RectPlacement>();
  const bool control = placement && TakesPointerEvents(o);
  bool blocks = false;
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled() && g->receivesPointer) blocks = true;
  // An object without a placement still gets an entry, but can be neither control nor blocker
  // since it has no rectangle.
  out.push_back({&t, control, underControl || control, blocks && placement, placement ? placement->screenRect() : Rect{}});
  for (const Transform* child : t.children()) Visit(*child, underControl || control, out);
}

bool Contains(const Rect& outer, const Rect& inner) {
  constexpr float e = 0.5f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.xMax() <= outer.xMax() + e &&
         inner.yMax() <= outer.yMax() + e;
}

// Strict: a transform is not its own ancestor.
bool IsAncestor(const Transform* a, const Transform* b) {
  for (const Transform* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

}  // namespace

const char* ProblemName(Problem p) {
  switch (p) {
    case Problem::OffScreen: return "off screen";
    case Problem::Overlap: return "overlap";
    case Problem::TooSmall: return "too small";
  }
  return "";
}

std::string PathOf(const Transform& t) {
  std::string path = t.object().name;
  for (const Transform* p = t.parent(); p; p = p->parent()) path = p->object().name + "/" + path;
  return path;
}

std::vector<Control> ReachableControls(const Scene& scene) {
  std::vector<Drawn> drawn;
  for (Canvas* c : Canvas::RootCanvases(scene))
    if (c->HasOwner()) Visit(c->transform(), false, drawn);
  std::vector<Control> out;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (!drawn[i].control) continue;
    bool covered = false;
    // One blocker must contain the whole control; two panels covering half each leave it
    // reachable. Pictures under any control, such as a button's own label, never hide one.
    for (size_t j = i + 1; j < drawn.size() && !covered; ++j)
      covered = drawn[j].blocks && !drawn[j].underControl && Contains(drawn[j].rect, drawn[i].rect);
    if (!covered) out.push_back({PathOf(*drawn[i].transform), drawn[i].rect, drawn[i].transform});
  }
  return out;
}

std::vector<Finding> Check(const std::vector<Control>& controls, Vec2 screen) {
  constexpr float e = 0.5f;  // rounding of the layout
  // On a screen 1080 pixels high this is about 122, so with the slack a side under about 121.5 is
  // reported.
  const float minSide = kMinTargetFraction * screen.y;
  std::vector<Finding> out;
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    const Rect& r = c.rect;
    if (r.x < -e || r.y < -e || r.xMax() > screen.x + e || r.yMax() > screen.y + e)
      out.push_back({Problem::OffScreen, c.path, {}, r});
    if (std::min(r.width, r.height) < minSide - e) out.push_back({Problem::TooSmall, c.path, {}, r});
    // Starting after i reports each pair once, under the earlier control.
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& d = controls[j];
      if (c.transform && d.transform && (IsAncestor(c.transform, d.transform) || IsAncestor(d.transform, c.transform)))
        continue;
      const float w = std::min(r.xMax(), d.rect.xMax()) - std::max(r.x, d.rect.x);
      const float h = std::min(r.yMax(), d.rect.yMax()) - std::max(r.y, d.rect.y);
      // Separate controls give a negative width or height. Spans 0..100 and 99..200 share just 1
      // pixel and pass; starting at 98 they would count.
      if (w > 1 && h > 1) out.push_back({Problem::Overlap, c.path, d.path, r});
    }
  }
  return out;
}

std::vector<Finding> CheckScene(const Scene& scene, Vec2 screen) { return Check(ReachableControls(scene), screen); }

}  // namespace engine::LayoutCheck
