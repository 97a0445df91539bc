/*
 * Cuts a simple outline into triangles by ear clipping. Create passes the points to Triangulate,
 * whose indices refer to the same order as the mesh vertices. Triangulate uses the sign of Area to
 * walk the outline counter-clockwise, then repeatedly asks Snip whether a corner can be cut off,
 * and Snip in turn relies on InsideTriangle. Both of these tests assume the counter-clockwise
 * order set up at the start.
 */
#include "geometry/Triangulator.h"

#include <algorithm>
#include <limits>

#include "engine/render/Mesh.h"

std::shared_ptr<engine::Mesh> Triangulator::Create(const std::vector<engine::Vec2>& vertices2D) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices.reserve(vertices2D.size());
  for (const engine::Vec2& p : vertices2D) mesh->vertices.emplace_back(p.x, p.y, 0.0f);
  mesh->triangles = Triangulator(vertices2D).Triangulate();
  mesh->RecalculateBounds();
  return mesh;
}

std::vector<int> Triangulator::Triangulate() const {
  std::vector<int> indices;
  const int n = static_cast<int>(m_points.size());
  if (n < 3) return indices;

  std::vector<int> V(n);
  if (Area() > 0) {
    for (int i = 0; i < n; ++i) V[i] = i;
  } else {
    for (int i = 0; i < n; ++i) V[i] = n - 1 - i;
  }

  int nv = n;
  // Allows two rounds over the remaining points without a cut; each cut renews the allowance, so
  // the loop ends even when no ear exists.
  int count = 2 * nv;
  for (int v = nv - 1; nv > 2;) {
    if (count-- <= 0) return indices;  // no ear found: a broken outline

    int u = v;
    if (u >= nv) u = 0;
    v = u + 1;
    if (v >= nv) v = 0;
    int w = v + 1;
    if (w >= nv) w = 0;

    if (Snip(u, v, w, nv, V)) {
      indices.push_back(V[u]);
      indices.push_back(V[v]);
      indices.push_back(V[w]);
      // Removing the ear's tip shifts the next point into slot v, where the search resumes. For a
      // counter-clockwise square the cuts are (3, 0, 1) and (1, 2, 3).
      V.erase(V.begin() + v);
      --nv;
      count = 2 * nv;
    }
  }
  // Reversing the whole list also flips each triangle, from counter-clockwise to clockwise: the
  // square's list becomes 3, 2, 1, 1, 0, 3.
  std::reverse(indices.begin(), indices.end());
  return indices;
}

float Triangulator::Area() const {
  const int n = static_cast<int>(m_points.size());
  float a = 0;
  // p trails q by one and starts at the last point, so the closing edge is included. A
  // counter-clockwise unit square sums to 2, giving area 1.
  for (int p = n - 1, q = 0; q < n; p = q++) a += m_points[p].x * m_points[q].y - m_points[q].x * m_points[p].y;
  return a * 0.5f;
}

bool Triangulator::Snip(int u, int v, int w, int n, const std::vector<int>& V) const {
  const engine::Vec2 A = m_points[V[u]];
  const engine::Vec2 B = m_points[V[v]];
  const engine::Vec2 C = m_points[V[w]];
  const float cross = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
  // The cross product is twice the signed area. The negated comparison rejects reflex and flat
  // corners, and NaN as well.
  if (!(cross > std::numeric_limits<float>::denorm_min())) return false;
  for (int p = 0; p < n; ++p) {
    if (p == u || p == v || p == w) continue;
    if (InsideTriangle(A, B, C, m_points[V[p]])) return false;
  }
  return true;
}

bool Triangulator::InsideTriangle(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 P) {
  const float aCrossBp = (C.x - B.x) * (P.y - B.y) - (C.y - B.y) * (P.x - B.x);
  const float cCrossAp = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
  const float bCrossCp = (A.x - C.x) * (P.y - C.y) - (A.y - C.y) * (P.x - C.x);
  return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}
