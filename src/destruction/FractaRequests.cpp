// Fracta: erase requests and stamps on one object and on every registered object.
#include <cmath>

#include "destruction/Fracta.h"
#include "destruction/FractaManager.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteMask.h"
#include "geometry/Math2D.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

namespace {


// Fewer than three points, a point that is not a number, or no area: nothing to erase.
bool IsDegenerate(const Polygon2D& polygon) {
  if (polygon.pointsList->size() < 3) return true;
  for (const auto& p : *polygon.pointsList)
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return true;
  // The negated test also counts a NaN area as degenerate.
  return !(polygon.GetArea() > 0);
}

// The object's outlines and `request` in one frame, to test them against each other: the
// object's own frame (the request carried into it, one conversion of a few corners rather
// than of every corner of the outlines) unless the object is squashed flat, where its world
// outlines are used.
struct OutlinesAndRequest {
  PolygonList outlines;
  Polygon2DPtr request;
};
OutlinesAndRequest InOneFrame(const SceneObject& object, const Polygon2DPtr& request) {
  OutlinesAndRequest r{Polygon2DList::CreateFromObject(object), request};
  if (r.outlines.empty()) return r;
  const Vec3 s = object.transform().worldScale();
  if (std::abs(s.x) > 1e-6f && std::abs(s.y) > 1e-6f && std::abs(s.z) > 1e-6f) {
    r.request = request->ToLocalSpace(object.transform());
  } else {
    for (auto& o : r.outlines) o = o->ToWorldSpace(object.transform());
  }
  return r;
}

}  // namespace

void Fracta::DestroyByPolygon(Polygon2DPtr polygon) {
  if (!polygon || !IsLive() || IsDegenerate(*polygon)) return;
  const auto [outlines, request] = InOneFrame(object(), polygon);
  if (outlines.empty()) {
    if (!Math2D::PolyCollidePoly(*polygon, *GetBoundPolygon()->ToWorldSpace(transform()))) return;
  } else {
    bool overlap = false, swallowed = true;
    for (const auto& outline : outlines) {
      overlap = overlap || Math2D::PolyCollidePoly(*request, *outline);
      swallowed = swallowed && request->PolyInPoly(*outline);
    }
    if (!overlap) return;
    if (swallowed) {
      Destroy(&object());
      return;
    }
  }
  eraseEvents.push_back(DestructionEvent{polygon});
  RequestRedraw();
  // The mask keeps showing the picture before this request until the redraw.
  auto* mask = Get<SpriteMask>();
  auto* renderer = Get<SpriteRenderer>();
  if (mask && renderer) mask->sprite = renderer->sprite;
}

void Fracta::DestroyByCollider(Ref<Collider> collider) {
  if (!collider || !collider->HasOwner()) return;
  const PolygonList outlines = Polygon2DList::CreateFromObject(collider->object());
  if (outlines.empty()) return;
  // Only the first outline is used, moved to world space with the collider's own transform.
  DestroyByPolygon(outlines.front()->ToWorldSpace(collider->transform()));
}

void Fracta::DestroyByLinearCut(const LinearCut& linearCut) {
  // The cut's outline becomes an ordinary polygon request, so a cut with too few points or no area
  // is refused there.
  DestroyByPolygon(Polygon2D::New(linearCut.GetPointsList(1)));
}

void Fracta::DestroyByComplexCut(const ComplexCut& complexCut) {
  DestroyByPolygon(Polygon2D::New(complexCut.GetPointsList(1)));
}

void Fracta::AddModifier(Ref<Texture> texture, Vec2 position, Vec2 size, float rotation) {
  if (!IsLive() || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(size.x) ||
      !std::isfinite(size.y) || !std::isfinite(rotation))
    return;
  Polygon2DPtr stamp = Polygon2D::CreateFromRect(size)->ToRotation(rotation * kDeg2Rad);
  stamp->ToOffset(Vector2D(position));
  const auto [outlines, request] = InOneFrame(object(), stamp);
  bool overlap = false;
  if (outlines.empty()) {
    overlap = Math2D::PolyCollidePoly(*stamp, *GetBoundPolygon()->ToWorldSpace(transform()));
  } else {
    for (const auto& outline : outlines) overlap = overlap || Math2D::PolyCollidePoly(*request, *outline);
  }
  if (!overlap) return;
  const Vec3 local = transform().PointToLocal(Vec3(position, 0));
  const Vec3 s = transform().localScale();
  modifiers.emplace_back(std::move(texture), local.xy(), Vec2{size.x / s.x, size.y / s.y}, rotation);
  modifiersAdded = true;
  RequestRedraw();
}

void Fracta::DestroyByPolygonAll(Polygon2DPtr polygon, std::shared_ptr<FractaLayer> layer) {
  // A null filter is replaced by a new one of type All, so the request goes to every layer.
  if (!layer) layer = FractaLayer::Create();
  for (Fracta* f : GetListLayer(layer)) f->DestroyByPolygon(polygon);
}

void Fracta::DestroyByLinearCutAll(const LinearCut& linearCut, std::shared_ptr<FractaLayer> layer) {
  if (!layer) layer = FractaLayer::Create();
  // Each object builds its own polygon from the cut, unlike DestroyByPolygonAll, where they share
  // one.
  for (Fracta* f : GetListLayer(layer)) f->DestroyByLinearCut(linearCut);
}

void Fracta::DestroyByComplexCutAll(const ComplexCut& complexCut, std::shared_ptr<FractaLayer> layer) {
  if (!layer) layer = FractaLayer::Create();
  for (Fracta* f : GetListLayer(layer)) f->DestroyByComplexCut(complexCut);
}

void Fracta::AddModifierAll(Ref<Texture> texture, Vec2 position, Vec2 size, float rotation,
                            std::shared_ptr<FractaLayer> layer) {
  if (!layer) layer = FractaLayer::Create();
  // The texture reference is passed by value, so the move inside AddModifier leaves this one
  // intact for the next object.
  for (Fracta* f : GetListLayer(layer)) f->AddModifier(texture, position, size, rotation);
}
