#pragma once
// A thick straight stroke. The cut holds its pair: later changes of the pair, or of its
// points, show in the outline.
#include "geometry/Pair2D.h"

class LinearCut {
 public:
  Pair2DPtr pairCut;  // the stroke from A to B; may be missing
  float size = 1;     // thickness parameter

  static LinearCut Create(Pair2DPtr pair, float size);

  // The erased area: a clockwise rectangle of width d*sqrt(2) across the stroke reaching
  // d/sqrt(2) past each end, d = size * multiplier. New points in a new list; a missing
  // pair gives a warning and an empty list.
  PointListPtr GetPointsList(float multiplier = 1) const;
};
