/*
 * Turns anchors, pivot, offset and extra size into a rectangle and a transform position, and maps
 * points between screen and element space. Sizes resolve upwards: size() asks for the parent's
 * rectangle until a root canvas, or an object whose parent has no placement, ends the recursion.
 * Positions are written by Place alone, which remembers what it last wrote so that it can tell a
 * move made on the transform from its own.
 */
#include "engine/ui/RectPlacement.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentsStamp.h"

namespace engine {

ENGINE_REGISTER(RectPlacement) {
  r.Field("anchorLow", &RectPlacement::anchorLow);
  r.Field("anchorHigh", &RectPlacement::anchorHigh);
  r.Field("pivot", &RectPlacement::pivot);
  r.Field("offset", &RectPlacement::offset);
  r.Field("extraSize", &RectPlacement::extraSize);
}

// The component lookup is cached, a null result included, which is why a separate flag marks the
// first look. Whether the canvas is a root is asked afresh on each call.
Canvas* RectPlacement::RootCanvasHere() const {
  const uint64_t stamp = ComponentsStamp(object());
  if (!ownLooked_ || stamp != ownStamp_) {
    ownCanvas_ = object().Get<Canvas>();
    ownStamp_ = stamp;
    ownLooked_ = true;
  }
  return ownCanvas_ && ownCanvas_->isRootCanvas() ? ownCanvas_ : nullptr;
}

RectPlacement* RectPlacement::parentPlacement() const {
  if (!HasOwner()) return nullptr;
  Transform* p = transform().parent();
  if (!p) return nullptr;
  const uint64_t stamp = ComponentsStamp(p->object());
  // The pointer catches a change of parent; the stamp catches components changing on the same
  // parent.
  if (p != parentSeen_ || stamp != parentStamp_) {
    parentPlacement_ = p->object().Get<RectPlacement>();
    parentSeen_ = p;
    parentStamp_ = stamp;
  }
  return parentPlacement_;
}

Rect RectPlacement::parentRect() const {
  RectPlacement* p = parentPlacement();
  return p ? p->rect() : Rect{};
}

Vec2 RectPlacement::size() const {
  if (HasOwner())
    if (Canvas* c = RootCanvasHere()) return c->size();
  return SizeIn(parentRect());
}

Rect RectPlacement::rect() const {
  Vec2 s = size();
  // A 200x50 element with pivot (0.5, 0) gives {-100, 0, 200, 50}.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectPlacement::anchorReference() const { return AnchorReferenceIn(parentRect()); }

// The pivot also picks the point between the two anchors. For a parent spanning x -200..200 with
// anchors 0.25 and 0.75, they lie at -100 and 100; pivot 0.5 gives 0 and pivot 1 gives 100.
Vec2 RectPlacement::AnchorReferenceIn(const Rect& p) const {
  Vec2 lo{p.x + anchorLow.x * p.width, p.y + anchorLow.y * p.height};
  Vec2 hi{p.x + anchorHigh.x * p.width, p.y + anchorHigh.y * p.height};
  return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Canvas* RectPlacement::canvas() const {
  if (!HasOwner()) return nullptr;
  Canvas* found = nullptr;
  // Goes on to the top instead of stopping at the first hit, so the highest canvas replaces any
  // nested one.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->object().Get<Canvas>()) found = c;
  return found;
}

void RectPlacement::WorldCorners(Vec3 (&corners)[4]) const {
  Rect r = rect();
  Mat4 m = transform().localToWorldMatrix();
  corners[0] = m.MapPoint({r.x, r.y, 0});
  corners[1] = m.MapPoint({r.x, r.yMax(), 0});
  corners[2] = m.MapPoint({r.xMax(), r.yMax(), 0});
  corners[3] = m.MapPoint({r.xMax(), r.y, 0});
}

Rect RectPlacement::screenRect() const {
  Vec3 c[4];
  WorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectPlacement::ContainsScreenPoint(Vec2 p) const {
  Vec3 c[4];
  WorldCorners(c);
  // Inside a convex quad: on the same side of all four edges.
  int positive = 0, negative = 0;
  // Mirroring reverses the corner order, so either sign is accepted and only a mix means outside.
  // A point on an edge gives 0 and counts as inside.
  for (int i = 0; i < 4; ++i) {
    Vec2 a = c[i].xy(), b = c[(i + 1) % 4].xy();
    float side = Vec2::Cross(b - a, p - a);
    if (side > 0) ++positive;
    else if (side < 0) ++negative;
  }
  if (positive > 0 && negative > 0) return false;
  // A flat quad (zero width or height) holds nothing.
  float area = Vec2::Cross(c[2].xy() - c[0].xy(), c[3].xy() - c[1].xy());
  return area != 0;
}

// The offset is kept, so the element shifts with its anchors, unless a transform move is pending:
// that position is then kept and the offset is measured from the new anchors.
void RectPlacement::SetAnchors(Vec2 min, Vec2 max) {
  anchorLow = min;
  anchorHigh = max;
  ApplyToTransform();
}

void RectPlacement::SetAnchorsFromPercent(const Rect& percent) {
  SetAnchors({percent.x / 100.0f, percent.y / 100.0f},
             {(percent.x + percent.width) / 100.0f, (percent.y + percent.height) / 100.0f});
}

void RectPlacement::SetOffset(Vec2 position) {
  // Otherwise Place would see that move in the call below and replace the new offset with it.
  ApplyToTransform();  // take in any move of the transform first
  offset = position;
  ApplyToTransform();
}

void RectPlacement::SetExtraSize(Vec2 delta) {
  extraSize = delta;
  ApplyToTransform();
}

void RectPlacement::SetPivot(Vec2 p) {
  pivot = p;
  ApplyToTransform();
}

void RectPlacement::SetSize(Vec2 s) {
  Rect p = parentRect();
  // Takes off what the anchors already span: a width of 300 in a parent 400 wide with anchors 0
  // and 1 needs -100.
  extraSize = {s.x - p.width * (anchorHigh.x - anchorLow.x), s.y - p.height * (anchorHigh.y - anchorLow.y)};
  ApplyToTransform();
}

void RectPlacement::ApplyToTransform() {
  if (!HasOwner() || RootCanvasHere()) return;  // a root canvas places itself
  Place(anchorReference());
}

// Unlike ApplyToTransform it has no root canvas check, so the caller must not pass one here.
Rect RectPlacement::ApplyToTransformIn(const Rect& parentRect) {
  if (!HasOwner()) return {};
  Place(AnchorReferenceIn(parentRect));
  const Vec2 s = SizeIn(parentRect);
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectPlacement::Place(Vec2 reference) {
  Transform& t = transform();
  Vec3 local = t.localPosition();
  // A move made on the transform since the last pass (or, before the first pass, a
  // position other than the origin, as for a copy spawned at a point) wins.
  bool movedByTransform = written_ ? local.xy() != lastWritten_ : local.xy() != Vec2{};
  // With reference 10 and offset 5 the last write was 15; if the transform now reads 40, the
  // offset becomes 30 and the element stays at 40.
  if (movedByTransform) offset = local.xy() - reference;
  Vec2 wanted = reference + offset;
  if (local.xy() != wanted) t.SetLocalPosition({wanted, local.z});
  // Must follow each placement, or the next pass would take this write for an outside move and
  // overwrite the offset.
  lastWritten_ = wanted;
  written_ = true;
}

void RectPlacement::OnCreate() { ApplyToTransform(); }

void RectPlacement::OnEnable() { ApplyToTransform(); }

Vec2 ScreenToLocal(const RectPlacement& element, Vec2 screenPoint) {
  return element.transform().PointToLocal({screenPoint, 0}).xy();
}

// Works in the parent's space because that is where offsets are measured, so the element's own
// rotation and scale play no part. Without a parent the screen point is used as it is.
Vec2 ScreenToOffset(const RectPlacement& element, Vec2 screenPoint) {
  Vec2 inParent = screenPoint;
  if (Transform* parent = element.transform().parent()) inParent = parent->PointToLocal({screenPoint, 0}).xy();
  return inParent - element.anchorReference();
}

Vec2 LocalToScreen(const RectPlacement& element, Vec2 localPoint) {
  return element.transform().PointToWorld({localPoint, 0}).xy();
}

}  // namespace engine
