#pragma once
// A triangle soup: every three consecutive vertices form one triangle, each with its
// texture coordinate.
#include <vector>

#include "engine/core/Math.h"

class Mesh2DTriangle {
 public:
  std::vector<engine::Vec2> uv;
  std::vector<engine::Vec3> vertices;  // parallel to uv
};
