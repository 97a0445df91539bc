#pragma once
// Legacy ear-clipping triangulation of a simple outline (no holes, no texture coordinates).
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

class Triangulator {
 public:
  std::vector<engine::Vec2> m_points;

  explicit Triangulator(std::vector<engine::Vec2> points) : m_points(std::move(points)) {}

  // A mesh on the plane z = 0 with the ear-clipped triangles of `vertices2D`.
  static std::shared_ptr<engine::Mesh> Create(const std::vector<engine::Vec2>& vertices2D);

  // Indices into m_points, three per triangle. Both windings give the same triangles. An
  // outline without an ear left (self-crossing, degenerate) returns what was found so far.
  std::vector<int> Triangulate() const;
  // Signed area, positive for a counter-clockwise outline.
  float Area() const;
  // Whether the corner (V[u], V[v], V[w]) is a counter-clockwise ear with no other of the
  // n remaining points inside or on it.
  bool Snip(int u, int v, int w, int n, const std::vector<int>& V) const;
  // P inside or on the edges of the counter-clockwise triangle ABC.
  static bool InsideTriangle(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 P);
};
