/*
 * Turns an outline with holes into a mesh by one of three routes: a lone triangle is copied, a
 * strictly convex outline becomes a fan, and anything else goes through the constrained
 * triangulator. On the last route ConvertPoints mirrors y and records each input point under its
 * exact coordinates, and the resulting corners are looked up there to recover the original
 * position, texture coordinate and vertex number. Those records live for one CreateMesh call. All
 * three routes end in the CreateMesh overload that takes vertices, indices and texture
 * coordinates.
 */
#include "geometry/TriangulationWrapper.h"

#include <algorithm>
#include <bit>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace {

// The engine's approximate equality of 2D vectors.
bool ApproximatelyEqual(engine::Vec2 a, engine::Vec2 b) { return (a - b).SqrLength() < 9.99999944e-11f; }

// The points of a strictly convex outline (without a closing repeat of the first point), or
// nothing: every turn goes the same way, none is straight, and the outline goes round once.
std::vector<engine::Vec2> StrictlyConvexRing(std::vector<engine::Vec2> ring) {
  // Points within about 0.00001 of each other count as equal. A triangle with a closing repeat
  // shrinks to three points here and is then turned down by the size test; CreateMesh has already
  // dealt with that case.
  if (ring.size() > 3 && ApproximatelyEqual(ring.back(), ring.front())) ring.pop_back();
  const size_t n = ring.size();
  if (n < 4) return {};
  int turn = 0, xFlips = 0;
  float lastDx = 0;
  for (size_t i = 0; i < n; ++i) {
    const engine::Vec2 a = ring[i], b = ring[(i + 1) % n], c = ring[(i + 2) % n];
    const double cross = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
    const int sign = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    // A zero cross product means a straight corner or a repeated point. Either one, like a change
    // of turning direction, returns an empty ring, and the caller falls back to the triangulator.
    if (sign == 0 || (turn != 0 && sign != turn)) return {};
    turn = sign;
    // Once round: the edges' x direction turns over exactly twice.
    const float dx = b.x - a.x;
    // Vertical edges have no x direction and are passed over. A square's edges run +, 0, -, 0: one
    // flip is counted here and one in the loop below, two in all. A five-pointed star drawn in one
    // stroke turns the same way at every corner yet flips four times, so the turn test alone would
    // let it through.
    if (dx != 0) {
      if (lastDx != 0 && (dx > 0) != (lastDx > 0)) ++xFlips;
      lastDx = dx;
    }
  }
  for (size_t i = 0; i < n; ++i) {  // the turn-over from the last edge to the first
    const float dx = ring[(i + 1) % n].x - ring[i].x;
    if (dx != 0) {
      if ((dx > 0) != (lastDx > 0)) ++xFlips;
      break;
    }
  }
  if (xFlips != 2) return {};
  return ring;
}

}  // namespace

engine::Vec2 TriangulationWrapper::Polygon::ClosestUV(engine::Vec2 pos) const {
  engine::Vec2 best{};
  float bestDistance = 0;
  bool found = false;
  const auto consider = [&](const std::vector<engine::Vec2>& points, const std::vector<engine::Vec2>& uvs) {
    for (size_t i = 0; i < points.size() && i < uvs.size(); ++i) {
      const float d = (points[i] - pos).SqrLength();
      // The found flag lets the first point win at whatever distance, since bestDistance starts at
      // 0. The strict comparison then keeps the earlier point on a tie.
      if (!found || d < bestDistance) {
        found = true;
        bestDistance = d;
        best = uvs[i];
      }
    }
  };
  consider(outside, outsideUVs);
  for (size_t h = 0; h < holes.size() && h < holesUVs.size(); ++h) consider(holes[h], holesUVs[h]);
  return best;
}

TriangulationWrapper::PointCode TriangulationWrapper::CodeOf(const plexal::TriPoint& p) {
  // Adding 0 turns -0 into +0, so both zeros share a code.
  return {std::bit_cast<uint64_t>(p.x + 0.0), std::bit_cast<uint64_t>(p.y + 0.0)};
}

plexal::TriRing TriangulationWrapper::ConvertPoints(const std::vector<engine::Vec2>& points,
                                                    CodeToPosition& codeToPosition,
                                                    const std::vector<engine::Vec2>* uvs) {
  plexal::TriRing ring;
  ring.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const engine::Vec2 p = points[i];
    // Widening to double and negating are both exact, so no input coordinate is rounded. The
    // mirrored y reverses the winding, and the lookup in CreateMesh depends on the same sign.
    const plexal::TriPoint t{static_cast<double>(p.x), -static_cast<double>(p.y)};
    ring.push_back(t);
    RecordedPoint recorded;
    recorded.position = p;
    if (uvs && i < uvs->size()) {
      recorded.uv = (*uvs)[i];
      recorded.hasUV = true;
    }
    // emplace leaves an existing record untouched. The outline is converted before the holes, so a
    // hole point lying exactly on an outline point shares that point's vertex and texture
    // coordinate.
    codeToPosition.emplace(CodeOf(t), recorded);
  }
  return ring;
}

std::shared_ptr<engine::Mesh> TriangulationWrapper::CreateMesh(const Polygon& polygon) {
  const auto& outside = polygon.outside;
  const bool triangle = outside.size() == 3 || (outside.size() == 4 && ApproximatelyEqual(outside[3], outside[0]));
  // The three points keep the order of the outline, so here the winding is the caller's; the fan
  // below corrects it instead.
  if (polygon.holes.empty() && triangle) return CreateTriangle(polygon);
  if (polygon.holes.empty() && convexFan) {
    std::vector<engine::Vec2> ring = StrictlyConvexRing(outside);
    if (!ring.empty()) {
      // Clockwise in the y-up plane, as the triangulator's triangles.
      const bool counterClockwise =
          (double(ring[1].x) - ring[0].x) * (double(ring[2].y) - ring[1].y) -
              (double(ring[1].y) - ring[0].y) * (double(ring[2].x) - ring[1].x) > 0;
      std::vector<int> indices;
      indices.reserve(3 * (ring.size() - 2));
      // n points give n - 2 triangles. A clockwise ring of five yields (0,1,2), (0,2,3), (0,3,4);
      // a counter-clockwise one swaps the last two corners of each. One corner is enough to tell
      // the winding, because all turns of the ring agree.
      for (int i = 1; i + 1 < int(ring.size()); ++i) {
        indices.push_back(0);
        indices.push_back(counterClockwise ? i + 1 : i);
        indices.push_back(counterClockwise ? i : i + 1);
      }
      std::vector<engine::Vec2> uv;
      // The ring differs from the outline at most by a dropped last point, so index i means the
      // same point in both lists. ClosestUV fills in where the coordinate list is too short.
      if (!polygon.outsideUVs.empty()) {
        uv.reserve(ring.size());
        for (size_t i = 0; i < ring.size(); ++i)
          uv.push_back(i < polygon.outsideUVs.size() ? polygon.outsideUVs[i] : polygon.ClosestUV(ring[i]));
      }
      return CreateMesh(ring, std::move(indices), std::move(uv));
    }
  }

  // The outline's list decides for the whole mesh: without it the holes' texture coordinates are
  // ignored too. When set, every vertex added below is paired with one coordinate, which keeps
  // both lists the same length.
  const bool withUVs = !polygon.outsideUVs.empty();
  CodeToPosition codeToPosition;
  codeToPosition.reserve(outside.size() + 4 * polygon.holes.size());
  const plexal::TriRing outline = ConvertPoints(outside, codeToPosition, withUVs ? &polygon.outsideUVs : nullptr);
  std::vector<plexal::TriRing> holes;
  holes.reserve(polygon.holes.size());
  for (size_t h = 0; h < polygon.holes.size(); ++h) {
    const bool holeUVs = withUVs && h < polygon.holesUVs.size();
    holes.push_back(ConvertPoints(polygon.holes[h], codeToPosition, holeUVs ? &polygon.holesUVs[h] : nullptr));
  }

  const plexal::TriangulationResult result = plexal::TriangulateConstrained(outline, holes);
  if (!result.ok) {
    engine::Log::Error("Plexal: Triangulation failed, no mesh made ({})", result.error);
    return nullptr;
  }

  // One vertex per distinct point, numbered as the triangles first meet it. A vertex at an
  // input point is nearest to that point (or to an equal earlier one, which ClosestUV also
  // prefers), so it takes that point's texture coordinate.
  std::vector<engine::Vec2> vertices;
  std::vector<engine::Vec2> uv;
  std::vector<int> indices;
  vertices.reserve(codeToPosition.size());
  indices.reserve(result.triangles.size() * 3);
  std::vector<std::pair<PointCode, int>> madeHere;  // corners that are no input point
  for (const plexal::TriTriangle& t : result.triangles) {
    for (const plexal::TriPoint& corner : t) {
      // The match is on exact bits. An input point that appears in no triangle gets no vertex.
      const PointCode code = CodeOf(corner);
      auto input = codeToPosition.find(code);
      int index = -1;
      if (input != codeToPosition.end()) {
        RecordedPoint& recorded = input->second;
        if (recorded.vertex < 0) {
          recorded.vertex = static_cast<int>(vertices.size());
          vertices.push_back(recorded.position);
          if (withUVs) uv.push_back(recorded.hasUV ? recorded.uv : polygon.ClosestUV(recorded.position));
        }
        index = recorded.vertex;
      } else {
        auto made = std::find_if(madeHere.begin(), madeHere.end(), [&](const auto& m) { return m.first == code; });
        if (made == madeHere.end()) {
          const engine::Vec2 position{static_cast<float>(corner.x), static_cast<float>(-corner.y)};
          madeHere.emplace_back(code, static_cast<int>(vertices.size()));
          // emplace_back may reallocate the list and invalidate the iterator, so it is taken
          // afresh. The index stored just before is the vertex's position only because the push
          // into vertices comes after it.
          made = madeHere.end() - 1;
          vertices.push_back(position);
          if (withUVs) uv.push_back(polygon.ClosestUV(position));
        }
        index = made->second;
      }
      indices.push_back(index);
    }
  }
  return CreateMesh(vertices, std::move(indices), std::move(uv));
}

std::shared_ptr<engine::Mesh> TriangulationWrapper::CreateTriangle(const Polygon& polygon) {
  if (polygon.outside.size() < 3) return nullptr;
  std::vector<engine::Vec2> vertices(polygon.outside.begin(), polygon.outside.begin() + 3);
  std::vector<engine::Vec2> uv;
  if (!polygon.outsideUVs.empty())
    for (const engine::Vec2& v : vertices) uv.push_back(polygon.ClosestUV(v));
  return CreateMesh(vertices, {0, 1, 2}, std::move(uv));
}

std::shared_ptr<engine::Mesh> TriangulationWrapper::CreateMesh(const std::vector<engine::Vec2>& vertices,
                                                               std::vector<int> indices, std::vector<engine::Vec2> uv) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices.reserve(vertices.size());
  for (const engine::Vec2& v : vertices) mesh->vertices.emplace_back(v.x, v.y, 0.0f);
  mesh->triangles = std::move(indices);
  mesh->uv = std::move(uv);
  // Needs the vertices in place, so it comes after they are filled.
  mesh->RecalculateBounds();
  return mesh;
}
