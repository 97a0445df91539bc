#pragma once
// Triangle mesh: positions, texture coordinates and colours per vertex, and a triangle list
// (every three indices one triangle). Missing texture coordinates read as (0, 0) and missing
// colours as white.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class Mesh : public Object {
  ENGINE_TYPE(Mesh, Object)

 public:
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;

  // Box around the vertices, as of the last RecalculateBounds (an empty mesh gives a zero box).
  Bounds bounds;
  void RecalculateBounds();
  void Clear();
  bool Empty() const { return vertices.empty() || triangles.size() < 3; }
};

}  // namespace engine
