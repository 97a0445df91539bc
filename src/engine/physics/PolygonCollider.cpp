/*
 * Keeps closed outlines in local space and turns them into Box2D fixtures, either filled convex
 * pieces or chain loops. The outlines come from stored data, the setters or a provider shared by
 * all colliders of this type, with a pentagon as the fallback. Setters rebuild the shapes of a
 * live collider, while the point test reads the paths themselves.
 */
#include "engine/physics/PolygonCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/FixtureBuilder.h"
#include "engine/shape/PathGeometry.h"

namespace engine {
namespace {

PolygonCollider::OutlineProvider& Provider() {
  // Built on first use, so a provider can be installed even during static initialisation
  // elsewhere.
  static PolygonCollider::OutlineProvider provider;
  return provider;
}

const std::vector<Vec2>& EmptyPath() {
  static const std::vector<Vec2> empty;
  return empty;
}

}  // namespace

ENGINE_REGISTER(PolygonCollider) { r.Field("paths", &PolygonCollider::paths_); }

std::vector<Vec2> PolygonCollider::FallbackPentagon(float radius) {
  // Counter-clockwise from the top, 72 degrees apart.
  static constexpr Vec2 kUnit[5] = {
      {0.0f, 1.0f}, {-0.9510565f, 0.309017f}, {-0.5877853f, -0.809017f}, {0.5877853f, -0.809017f},
      {0.9510565f, 0.309017f}};
  std::vector<Vec2> corners;
  corners.reserve(5);
  for (const Vec2& c : kUnit) corners.push_back(c * radius);
  return corners;
}

PolygonCollider::OutlineProvider PolygonCollider::SetOutlineProvider(OutlineProvider provider) {
  // The old provider is moved out before being overwritten, so the caller can put it back later.
  OutlineProvider previous = std::move(Provider());
  Provider() = std::move(provider);
  return previous;
}

void PolygonCollider::OnCreate() {
  if (!paths_.empty()) return;  // given by data or by a copy
  paths_ = TracedPaths();
}

void PolygonCollider::Retrace() { SetPaths(TracedPaths()); }

std::vector<std::vector<Vec2>> PolygonCollider::TracedPaths() const {
  std::vector<std::vector<Vec2>> traced;
  float halfWidth = 0;
  // A missing owner, a missing provider or a provider that returns false leads to the unit
  // pentagon. A provider that succeeds without paths gets a pentagon scaled to its half width
  // instead.
  if (!HasOwner() || !Provider() || !Provider()(object(), traced, halfWidth)) return {FallbackPentagon(1)};
  if (!traced.empty()) return traced;
  if (!(std::isfinite(halfWidth) && halfWidth > 0)) {
    Log::Warning("Physics: {}: the outline provider reported a half width of {}; the unit pentagon is used",
                 Describe(), halfWidth);
    halfWidth = 1;
  }
  return {FallbackPentagon(halfWidth)};
}

void PolygonCollider::SetPathCount(int count) {
  if (count < 0) {
    Log::Error("Physics: {}: a path count of {} is not possible", Describe(), count);
    return;
  }
  // Growing adds empty paths, and shrinking drops those at the end.
  paths_.resize(size_t(count));
  if (IsLive()) Rebuild();
}

const std::vector<Vec2>& PolygonCollider::GetPath(int index) const {
  if (index < 0 || index >= pathCount()) {
    // Asking for path 0 of a collider without paths is not logged as an error.
    if (index != 0) Log::Error("Physics: {}: no path {} (it has {})", Describe(), index, pathCount());
    return EmptyPath();
  }
  return paths_[size_t(index)];
}

void PolygonCollider::SetPath(int index, std::vector<Vec2> points) {
  if (index < 0 || index >= pathCount()) {
    Log::Error("Physics: {}: no path {} to set (it has {}); set the path count first", Describe(), index,
               pathCount());
    return;
  }
  paths_[size_t(index)] = std::move(points);
  if (IsLive()) Rebuild();
}

void PolygonCollider::SetPaths(std::vector<std::vector<Vec2>> paths) {
  paths_ = std::move(paths);
  if (IsLive()) Rebuild();
}

int PolygonCollider::totalPointCount() const {
  int n = 0;
  for (const auto& p : paths_) n += static_cast<int>(p.size());
  return n;
}

bool PolygonCollider::OverlapPoint(Vec2 worldPoint) const {
  if (fixtures().empty() || !HasOwner()) return false;
  // The collider's own z puts the point in its plane before the conversion to local space.
  const Vec3 local3 = transform().PointToLocal({worldPoint.x, worldPoint.y, transform().position().z});
  const Vec2 local = local3.xy() - offset;
  // Each path around the point flips the answer: inside an outer path alone gives one flip and
  // true, inside a hole within it gives two and false.
  bool inside = false;
  for (const auto& path : paths_)
    if (path.size() >= 3 && PointInPath(local, path)) inside = !inside;
  return inside;
}

void PolygonCollider::BuildShapes(FixtureBuilder& builder) {
  // Bodies with mass need areas; so do triggers, whose overlaps are tested by area.
  if (builder.isTrigger() || builder.bodyIsDynamic()) {
    builder.AddConvexPieces(paths_);
    return;
  }
  // Chains are edges without area, so the flag makes overlap queries consider this collider by its
  // whole box.
  if (builder.AddChainLoops(paths_) > 0) SetSolidLoops(true);
}

}  // namespace engine
