#pragma once
// The mitred corner of an offset polyline: where the edges into and out of a vertex meet
// after both were moved sideways.
#include "geometry/Vector2D.h"

namespace plexal {

struct OffsetCornerOptions {
  double distance = 0;        // sideways offset, to the right of prev -> p -> next when positive
  double reach = 0;           // how far past `p` each moved edge is prolonged
  bool singleAngles = false;  // round the edge directions to single precision
};

// The meeting point of the edge prev -> p and the edge next -> p, each moved `distance`
// to its right and prolonged `reach` past p; null when they do not meet (for instance
// between collinear edges, whose moved copies are parallel).
Vector2DPtr OffsetCorner(const Vector2D& prev, const Vector2D& p, const Vector2D& next,
                         const OffsetCornerOptions& options);

}  // namespace plexal
