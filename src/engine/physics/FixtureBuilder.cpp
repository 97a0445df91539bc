#include "engine/physics/FixtureBuilder.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/PolygonShapes.h"

namespace engine {
namespace {

// Farther out than this a coordinate is taken for garbage: Box2D's float math (and its
// broad phase) would break down long before.
constexpr float kMaxCoordinate = 1e6f;

// Comparisons with not-a-number are false, so such coordinates count as unusable too.
bool Usable(Vec2 p) { return std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate; }

// Whether corners given in order around a convex polygon make a shape that Box2D takes as it
// is: every corner farther than the slop from the next, and a proper area.
bool AcceptableConvex(const Vec2* points, int count) {
  // Twice the signed area by the shoelace sum, in double because the products of large coordinates
  // would lose the small differences between them in float.
  double area2 = 0;
  for (int i = 0; i < count; ++i) {
    const Vec2 p = points[i], q = points[(i + 1) % count];
    if (!Usable(p) || (q - p).SqrLength() <= b2_linearSlop * b2_linearSlop) return false;
    area2 += double(p.x) * q.y - double(q.x) * p.y;
  }
  // The absolute value lets clockwise corners pass as well, such as those a mirroring scale
  // produces.
  return std::fabs(area2) * 0.5 > 16 * b2_epsilon;
}

// Loops of more corners than this are made of several open chains.
constexpr size_t kLoopCornersInOnePiece = 48;
// Side of the square cells that decide where a long loop is cut into chains, in body units.
constexpr float kLoopPieceCell = 4.0f;

// Where the open chains of a long loop start: at every corner that lies in another cell than
// the corner before it. The cut depends only on the corners around it, so a loop changed in
// one place (a crater in the ground) keeps its other chains, and their fixtures, as they are.
// Fewer than two starts: the loop stays one loop.
std::vector<size_t> LoopPieceStarts(const Path& loop) {
  std::vector<size_t> starts;
  if (loop.size() <= kLoopCornersInOnePiece) return starts;
  const auto cell = [](Vec2 p) {
    return std::pair<float, float>(std::floor(p.x / kLoopPieceCell), std::floor(p.y / kLoopPieceCell));
  };
  for (size_t i = 0, n = loop.size(); i < n; ++i)
    if (cell(loop[i]) != cell(loop[(i + n - 1) % n])) starts.push_back(i);
  return starts;
}

}  // namespace

// The base definition and transform are copied, so zeroing the density leaves the caller's
// definition alone. The body, the output list and the name are only referred to and must outlive
// the builder.
FixtureBuilder::FixtureBuilder(b2Body& body, const b2FixtureDef& base, const Affine2D& toBody,
                               std::vector<b2Fixture*>& out, const char* what)
    : body_(body), base_(base), toBody_(toBody), out_(out), what_(what) {
  // Densities are set once every fixture exists, so the mass is computed once.
  base_.density = 0;
}

bool FixtureBuilder::bodyIsDynamic() const { return body_.GetType() == b2_dynamicBody; }

// Box2D clones the shape, so callers can pass one that lives on their stack.
b2Fixture* FixtureBuilder::Create(const b2Shape& shape) {
  b2FixtureDef def = base_;
  def.shape = &shape;
  b2Fixture* fixture = body_.CreateFixture(&def);
  if (fixture) out_.push_back(fixture);
  return fixture;
}

b2Fixture* FixtureBuilder::Reuse(const b2ChainShape& chain) {
  if (!reusable_) return nullptr;
  for (auto it = reusable_->begin(); it != reusable_->end(); ++it) {
    b2Fixture* f = *it;
    if (f->GetBody() != &body_ || f->GetType() != b2Shape::e_chain) continue;
    const auto& old = *static_cast<const b2ChainShape*>(f->GetShape());
    if (old.m_count != chain.m_count || !(old.m_prevVertex == chain.m_prevVertex) ||
        !(old.m_nextVertex == chain.m_nextVertex) ||
        std::memcmp(old.m_vertices, chain.m_vertices, sizeof(b2Vec2) * size_t(chain.m_count)) != 0)
      continue;
    reusable_->erase(it);
    out_.push_back(f);
    return f;
  }
  return nullptr;
}

bool FixtureBuilder::AddBodyCircle(Vec2 center, float radius) {
  // The negated comparison also rejects a not-a-number radius, which a plain >= test would let
  // through.
  if (!Usable(center) || !(radius < kMaxCoordinate) || radius <= 0.5f * b2_linearSlop) {
    Log::Warning("Physics: {}: a circle of radius {} at ({}, {}) is too small or invalid; left out", what_, radius,
                 center.x, center.y);
    return false;
  }
  b2CircleShape circle;
  circle.m_p = ToB2(center);
  circle.m_radius = radius;
  return Create(circle) != nullptr;
}

bool FixtureBuilder::AddBodyPolygon(const Vec2* points, int count, float radius) {
  // The count is tested first: it bounds both the corner check and the fixed array below.
  if (count < 3 || count > b2_maxPolygonVertices || !AcceptableConvex(points, count) || !std::isfinite(radius) ||
      radius < 0) {
    Log::Warning("Physics: {}: a polygon of {} corners is degenerate or too small; left out", what_, count);
    return false;
  }
  b2Vec2 vs[b2_maxPolygonVertices];
  for (int i = 0; i < count; ++i) vs[i] = ToB2(points[i]);
  b2PolygonShape polygon;
  polygon.Set(vs, count);
  // The rounding is added to Box2D's usual skin, outside the corners: a box 1 wide with radius 0.1
  // reaches a little over 0.6 from its centre.
  polygon.m_radius = b2_polygonRadius + radius;
  return Create(polygon) != nullptr;
}

bool FixtureBuilder::AddCircle(Vec2 center, float radius) {
  return AddBodyCircle(toBody_.Apply(center), radius * std::max(toBody_.XScale(), toBody_.YScale()));
}

bool FixtureBuilder::AddBox(Vec2 center, Vec2 size, float radius) {
  if (!(size.x > 0) || !(size.y > 0)) {
    Log::Warning("Physics: {}: a box of size {} x {} has no area; left out", what_, size.x, size.y);
    return false;
  }
  const Vec2 h = size * 0.5f;
  // Moving the corners one by one lets unequal scales stretch the box, while the rounding takes
  // the larger one: scaled by (2, 1), a 1 x 1 box with radius 0.1 becomes 2 x 1 with radius 0.2.
  const Vec2 corners[4] = {toBody_.Apply(center + Vec2(-h.x, -h.y)), toBody_.Apply(center + Vec2(h.x, -h.y)),
                           toBody_.Apply(center + Vec2(h.x, h.y)), toBody_.Apply(center + Vec2(-h.x, h.y))};
  return AddBodyPolygon(corners, 4, radius * std::max(toBody_.XScale(), toBody_.YScale()));
}

int FixtureBuilder::AddEdges(const std::vector<Vec2>& points) {
  int created = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec2 a = toBody_.Apply(points[i - 1]), b = toBody_.Apply(points[i]);
    // Each segment is judged alone; skipping one leaves a gap and doesn't join its neighbours.
    if (!Usable(a) || !Usable(b) || (b - a).SqrLength() <= b2_linearSlop * b2_linearSlop) continue;
    b2EdgeShape edge;
    edge.SetTwoSided(ToB2(a), ToB2(b));
    if (Create(edge)) ++created;
  }
  // Also reached with no points or a single one, since the loop then never runs.
  if (created == 0)
    Log::Warning("Physics: {}: a line of {} points has no segment longer than {}; nothing to collide with", what_,
                 points.size(), b2_linearSlop);
  return created;
}

// Runs before loops or pieces are built, so their results are already in the body's frame and need
// no further transform.
std::vector<Path> FixtureBuilder::ToBodyFrame(const std::vector<Path>& paths) const {
  std::vector<Path> moved;
  moved.reserve(paths.size());
  for (const Path& path : paths) {
    if (path.empty()) continue;  // a path not written yet
    Path& m = moved.emplace_back();
    m.reserve(path.size());
    // Unusable corners become not-a-number, which path cleaning drops.
    for (const Vec2& p : path) {
      const Vec2 q = toBody_.Apply(p);
      m.push_back(Usable(q) ? q : Vec2(std::nanf(""), std::nanf("")));
    }
  }
  return moved;
}

int FixtureBuilder::AddChainLoops(const std::vector<Path>& paths) {
  int created = 0;
  for (const Path& loop : BuildChainLoops(ToBodyFrame(paths))) {
    if (loop.size() < 3) continue;
    const std::vector<b2Vec2> points = ToB2(loop);
    const std::vector<size_t> starts = LoopPieceStarts(loop);
    if (starts.size() < 2) {
      b2ChainShape chain;
      chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
      if (Reuse(chain) || Create(chain)) ++created;
      continue;
    }
    // Open chains from one start to the next, each with the loop's neighbouring corners as
    // its ghost corners: every edge collides exactly as it would in the whole loop.
    const size_t n = points.size();
    std::vector<b2Vec2> piece;
    for (size_t k = 0; k < starts.size(); ++k) {
      const size_t from = starts[k], to = starts[(k + 1) % starts.size()];
      piece.clear();
      for (size_t i = from;; i = (i + 1) % n) {
        piece.push_back(points[i]);
        if (i == to && piece.size() > 1) break;
      }
      b2ChainShape chain;
      chain.CreateChain(piece.data(), static_cast<int32>(piece.size()), points[(from + n - 1) % n],
                        points[(to + 1) % n]);
      if (Reuse(chain) || Create(chain)) ++created;
    }
  }
  return created;
}

int FixtureBuilder::AddConvexPieces(const std::vector<Path>& paths) {
  int created = 0;
  for (const Path& piece : BuildConvexPieces(ToBodyFrame(paths))) {
    if (piece.size() < 3 || piece.size() > size_t(b2_maxPolygonVertices)) continue;
    const std::vector<b2Vec2> points = ToB2(piece);
    b2PolygonShape polygon;
    polygon.Set(points.data(), static_cast<int32>(points.size()));
    if (Create(polygon)) ++created;
  }
  return created;
}

}  // namespace engine
