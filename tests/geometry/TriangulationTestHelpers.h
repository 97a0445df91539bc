#pragma once
// Mesh measurements for the triangulation tests.
#include <cmath>

#include "engine/render/Mesh.h"

namespace geomtest {

// Signed area of triangle `t` of the mesh (positive counter-clockwise in the y-up plane).
inline double TriangleArea(const engine::Mesh& mesh, size_t t) {
  const engine::Vec3 a = mesh.vertices[mesh.triangles[3 * t]];
  const engine::Vec3 b = mesh.vertices[mesh.triangles[3 * t + 1]];
  const engine::Vec3 c = mesh.vertices[mesh.triangles[3 * t + 2]];
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

inline size_t TriangleCount(const engine::Mesh& mesh) { return mesh.triangles.size() / 3; }

// Sum of the triangles' unsigned areas.
inline double MeshArea(const engine::Mesh& mesh) {
  double sum = 0;
  for (size_t t = 0; t < TriangleCount(mesh); ++t) sum += std::fabs(TriangleArea(mesh, t));
  return sum;
}

inline bool AllClockwise(const engine::Mesh& mesh) {
  for (size_t t = 0; t < TriangleCount(mesh); ++t)
    if (TriangleArea(mesh, t) >= 0) return false;
  return true;
}

}  // namespace geomtest
