/*
 * Samples a ballistic curve into a line, afresh each frame, so changes to angle or velocity show
 * at once. Creation reads gravity, start sizes the line, and each frame computes the range and
 * then the points along it.
 */
#include "battle/LaunchArcRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

using namespace engine;

ENGINE_REGISTER(LaunchArcRenderer) {
  r.Field("angle", &LaunchArcRenderer::angle);
  r.Field("velocity", &LaunchArcRenderer::velocity);
  r.Field("resolution", &LaunchArcRenderer::resolution);
  r.Field("g", &LaunchArcRenderer::g);
  r.Field("radianAngle", &LaunchArcRenderer::radianAngle);
  r.Field("line", &LaunchArcRenderer::line);
}

void LaunchArcRenderer::OnCreate() {
  line = Ref<LineRenderer>(Get<LineRenderer>());
  if (!line) Log::Error("LaunchArcRenderer: \"{}\" has no line renderer; no arc is drawn", object().name);
  g = std::fabs(Physics::gravity().y);
}

// At least 1, because CalculateArcArray divides by it.
int LaunchArcRenderer::Segments() const { return std::max(1, resolution); }

void LaunchArcRenderer::OnStart() {
  if (resolution < 1) Log::Warning("LaunchArcRenderer: resolution {} is below 1; one segment is drawn", resolution);
  if (line) line->SetPositionCount(Segments() + 1);
}

void LaunchArcRenderer::OnFrame() {
  // Without gravity the arc never comes down: there is nothing finite to draw.
  if (velocity == 0 || !line || g <= 0) return;
  line->SetPositions(CalculateArcArray());
}

std::vector<Vec3> LaunchArcRenderer::CalculateArcArray() {
  // Must be set before the loop: CalculateArcPoint reads it from the field.
  radianAngle = angle * kPi / 180.0f;
  // The level range, v² sin(2a) / g: velocity 10 at 45 degrees with g 10 gives 10.
  const float maxDistance = g > 0 ? velocity * velocity * std::sin(2 * radianAngle) / g : 0.0f;
  const int segments = Segments();
  std::vector<Vec3> points;
  points.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i)
    points.push_back(CalculateArcPoint(static_cast<float>(i) / static_cast<float>(segments), maxDistance));
  return points;
}

Vec3 LaunchArcRenderer::CalculateArcPoint(float t, float maxDistance) {
  const float x = t * maxDistance;
  const float cosine = std::cos(radianAngle);
  const float denominator = 2 * velocity * velocity * cosine * cosine;
  // Continuing that example, t 0.5 gives x 5 and y 5 - 250 / 100 = 2.5, the top of the arc. A zero
  // velocity makes the denominator zero, hence the test.
  const float y = x * std::tan(radianAngle) - (denominator != 0 ? g * x * x / denominator : 0.0f);
  return Vec3{x, y, 0} + transform().position();
}
