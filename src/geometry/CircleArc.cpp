#include "geometry/CircleArc.h"

#include <cmath>

#include "geometry/KitConstants.h"

namespace plexal {

float AppendArc(PointList& out, float start, float end, float step, double radius, double offsetX, double offsetY) {
  float a = start;
  while (a < end) {
    const double rad = static_cast<double>(a) * kDegToRad;
    out.push_back(Vector2D::New(std::cos(rad) * radius + offsetX, std::sin(rad) * radius + offsetY));
    const float next = a + step;
    if (!(next > a)) break;  // a step too small to advance the angle would never end
    a = next;
  }
  return a;
}

}  // namespace plexal
