#pragma once
// A thick polyline stroke. The cut holds its point list: points added to it, or moved,
// later show in the outline.
#include "geometry/Vector2D.h"

class ComplexCut {
 public:
  PointListPtr pointsList;  // the stroke in drawing order; may be missing
  float size = 1;           // thickness parameter

  static ComplexCut Create(PointListPtr pointsList, float size);

  // The erased area, counter-clockwise: the stroke's right side offset by d (mitred
  // corners), a pointed cap at the end, the left side back, a pointed cap at the start;
  // d = size * multiplier. New points in a new list. Fewer than two points give an empty
  // list, a missing list also a warning.
  PointListPtr GetPointsList(float multiplier = 1) const;
};
