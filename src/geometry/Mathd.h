#pragma once
// Double-precision scalar helpers of the geometry kit.
#include <cmath>

struct Mathd {
  static double Distance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
  }
};
