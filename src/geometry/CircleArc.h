#pragma once
// The kit's circle loop: a running single-precision angle in degrees, so the number of
// points follows the float arithmetic (360 / 25 steps give 26 points, the last just
// below 360 degrees).
#include "geometry/Vector2D.h"

namespace plexal {

// Appends (cos a * radius + offsetX, sin a * radius + offsetY) for a = start, start + step,
// ... while a < end; returns the angle reached, so a second arc can continue the run.
float AppendArc(PointList& out, float start, float end, float step, double radius, double offsetX = 0,
                double offsetY = 0);

}  // namespace plexal
