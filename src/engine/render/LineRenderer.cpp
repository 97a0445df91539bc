/*
 * Turns a list of points into a strip of triangles with a right and a left vertex per point, and
 * hands it to the render context. BuildStrip moves the points to world space, measures segment
 * directions and running length, fills in directions for coincident points, and then writes
 * vertices and indices. Directions, lengths and widths are taken in the xy plane; z is only
 * carried along. Render rebuilds the strip on each call, so changed fields show at the next draw.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(LineRenderer) {
  EnumNames::Register(typeid(LineTextureMode), {"Stretch", "Tile"});
  r.Field("positions", &LineRenderer::positions);
  r.Field("startWidth", &LineRenderer::startWidth);
  r.Field("endWidth", &LineRenderer::endWidth);
  r.Field("startColor", &LineRenderer::startColor);
  r.Field("endColor", &LineRenderer::endColor);
  r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  r.Field("textureMode", &LineRenderer::textureMode);
}

void LineRenderer::SetPositionCount(int count) { positions.resize(size_t(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on \"{}\": point {} out of range (count {})", HasOwner() ? object().name : name, index,
               positionCount());
    return;
  }
  positions[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vec3{};
}

Bounds LineRenderer::bounds() const {
  if (positions.empty()) return {transform().position(), {}};
  // Starts at the first point rather than at zero, so that the origin is not drawn into the box.
  Bounds local{positions[0], {}};
  for (const Vec3& p : positions) local.Encapsulate(p);
  float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  local.extents += Vec3{pad, pad, 0};
  return useWorldSpace ? local : TransformBounds(local, transform().localToWorldMatrix());
}

void LineRenderer::BuildStrip(std::vector<WorldVertex>& vertices, std::vector<uint32_t>& indices) const {
  vertices.clear();
  indices.clear();
  const size_t n = positions.size();
  if (n < 2) return;
  const Mat4 m = useWorldSpace ? Mat4::Identity() : transform().localToWorldMatrix();
  std::vector<Vec3> pts(n);
  for (size_t i = 0; i < n; ++i) pts[i] = m.MapPoint(positions[i]);

  // Direction of each segment; a zero-length one borrows its neighbour's.
  std::vector<Vec2> dir(n - 1);
  // along[i] is the distance from the first point to point i, used for both t and tiled u.
  std::vector<float> along(n, 0.0f);
  Vec2 last{1, 0};
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec2 d = (pts[i + 1] - pts[i]).xy();
    float len = d.Length();
    along[i + 1] = along[i] + len;
    if (len > 1e-6f) last = d / len;
    dir[i] = len > 1e-6f ? d / len : Vec2{};
  }
  // Walking backwards lets a run of zero-length segments take the next real direction; those at
  // the end take the last real one. With lengths 0, 2, 0 all three get the middle direction. If
  // all points coincide, the initial (1, 0) is used.
  for (size_t i = n - 1; i-- > 0;) {
    if (dir[i] == Vec2{}) dir[i] = i + 1 < n - 1 ? dir[i + 1] : last;
  }
  const float total = along[n - 1];
  vertices.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // A line without length is spread by index instead of dividing by zero: three points get 0,
    // 0.5 and 1.
    float t = total > 1e-6f ? along[i] / total : float(i) / float(n - 1);
    float halfWidth = math::LerpUnclamped(startWidth, endWidth, t) * 0.5f;
    Color c = Color::Lerp(startColor, endColor, t);
    Vec2 din = i > 0 ? dir[i - 1] : dir[0];
    Vec2 dout = i + 1 < n ? dir[i] : dir[n - 2];
    Vec2 tangent = (din + dout).Normalized();
    // When the line doubles straight back, the two directions cancel out and the outgoing one
    // decides.
    if (tangent == Vec2{}) tangent = dout;
    Vec2 normal{-tangent.y, tangent.x};
    // Mitre: keep the strip's width across each segment, cut at twice the half-width.
    float cosHalf = Vec2::Dot(normal, Vec2{-dout.y, dout.x});
    // At a 90° turn the joint normal is 45° from the segment's, so cosHalf is about 0.707 and the
    // offset grows by 1.414. From a turn of 120° on, the factor stays at 2.
    float scale = std::fabs(cosHalf) > 0.5f ? 1.0f / std::fabs(cosHalf) : 2.0f;
    Vec2 offset = normal * (halfWidth * scale);
    float u = textureMode == LineTextureMode::Tile ? along[i] : t;
    const Vec3& p = pts[i];
    vertices.push_back({{p.x - offset.x, p.y - offset.y, p.z}, {u, 0}, c});
    vertices.push_back({{p.x + offset.x, p.y + offset.y, p.z}, {u, 1}, c});
  }
  indices.reserve((n - 1) * 6);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    // The first segment gives triangles 0,2,3 and 0,3,1, which share the diagonal from its right
    // start to its left end.
    indices.insert(indices.end(), {a, c, d, a, d, b});
  }
}

void LineRenderer::Render(RenderContext& context) {
  BuildStrip(vertices_, indices_);
  context.Draw(vertices_, indices_, materialOrDefault(), nullptr, true);
}

}  // namespace engine
