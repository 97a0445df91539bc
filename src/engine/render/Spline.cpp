/*
 * Edits control points by index and turns them into a flat, closed polygon. Reads, writes and
 * removal share one range check that logs a bad index before the vector is touched. Sampling wraps
 * indices around the list instead, and joins neighbouring points with lines or cubic Bézier curves
 * in x and y.
 */
#include "engine/render/Spline.h"

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER_STRUCT(SplinePoint) {
  EnumNames::Register(typeid(SplinePointMode), {"Straight", "Smooth"});
  r.Field("position", &SplinePoint::position);
  r.Field("mode", &SplinePoint::mode);
}

ENGINE_REGISTER_STRUCT(Spline) { r.Field("points", &Spline::points); }

namespace {
bool Check(const Spline& s, int index, const char* what) {
  if (index >= 0 && index < s.GetPointCount()) return true;
  Log::Error("Spline::{}: point {} out of range (count {})", what, index, s.GetPointCount());
  return false;
}
}  // namespace

Vec3 Spline::GetPosition(int index) const {
  return Check(*this, index, "GetPosition") ? points[size_t(index)].position : Vec3{};
}

void Spline::SetPosition(int index, Vec3 position) {
  if (Check(*this, index, "SetPosition")) points[size_t(index)].position = position;
}

SplinePointMode Spline::GetMode(int index) const {
  return Check(*this, index, "GetMode") ? points[size_t(index)].mode : SplinePointMode::Straight;
}

void Spline::SetMode(int index, SplinePointMode mode) {
  if (Check(*this, index, "SetMode")) points[size_t(index)].mode = mode;
}

// The count itself is a valid index here, unlike in Check: with 3 points, index 3 appends and 4 is
// refused.
void Spline::InsertPointAt(int index, Vec3 position, SplinePointMode mode) {
  if (index < 0 || index > GetPointCount()) {
    Log::Error("Spline::InsertPointAt: index {} out of range (count {})", index, GetPointCount());
    return;
  }
  points.insert(points.begin() + index, SplinePoint{position, mode});
}

void Spline::RemovePointAt(int index) {
  if (Check(*this, index, "RemovePointAt")) points.erase(points.begin() + index);
}

std::vector<Vec2> Spline::SampleOutline(int detail) const {
  std::vector<Vec2> out;
  const int n = GetPointCount();
  if (n == 0) return out;
  detail = std::clamp(detail, 1, 256);
  // Adding n handles the negative remainder C++ gives: with 4 points, -1 wraps to 3 and 5 to 1.
  auto at = [&](int i) { return points[size_t((i % n + n) % n)]; };
  for (int i = 0; i < n; ++i) {
    const SplinePoint a = at(i), b = at(i + 1);
    Vec2 p0 = a.position.xy(), p3 = b.position.xy();
    // Only the start of each segment is emitted; the following segment supplies its end, so no
    // corner appears twice.
    out.push_back(p0);
    if (a.mode == SplinePointMode::Straight && b.mode == SplinePointMode::Straight) continue;
    Vec2 p1 = p0, p2 = p3;
    // A Bézier handle is a third of the tangent, itself half the vector between the neighbours,
    // hence 1/6: neighbours 12 apart give a handle of length 2.
    if (a.mode == SplinePointMode::Smooth) p1 = p0 + (p3 - at(i - 1).position.xy()) * (1.0f / 6.0f);
    if (b.mode == SplinePointMode::Smooth) p2 = p3 - (at(i + 2).position.xy() - p0) * (1.0f / 6.0f);
    for (int k = 1; k < detail; ++k) {
      float t = float(k) / float(detail), s = 1.0f - t;
      out.push_back(p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t));
    }
  }
  return out;
}

}  // namespace engine
