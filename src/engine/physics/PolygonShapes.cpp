#include "engine/physics/PolygonShapes.h"

#include "engine/physics/Box2DConversions.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/SelfIntersection.h"

namespace engine {
namespace {

static_assert(b2_maxPolygonVertices >= 3);
static_assert(PolygonShapeSettings{}.minPointDistance == 2 * b2_linearSlop);
static_assert(PolygonShapeSettings{}.minPieceArea == b2_linearSlop * b2_linearSlop);

// Carries the paths into the body's frame, cleans them, splits those that cross themselves
// (Box2D does not support self-crossing chains) and groups the loops by nesting.
std::vector<OutlineShape> PrepareShapes(const std::vector<Path>& paths, Vec2 scale, Vec2 offset,
                                        const PolygonShapeSettings& settings, const char* what) {
  std::vector<Path> loops;
  loops.reserve(paths.size());
  int skipped = 0, crossingPaths = 0, crossings = 0;
  for (const Path& path : paths) {
    Path moved;
    moved.reserve(path.size());
    for (const Vec2& p : path) moved.emplace_back(p.x * scale.x + offset.x, p.y * scale.y + offset.y);
    const int before = crossings;
    std::vector<Path> pieces = SplitAtSelfCrossings(moved, settings.minPointDistance, &crossings);
    if (crossings > before) ++crossingPaths;
    if (pieces.empty()) ++skipped;
    for (Path& piece : pieces) loops.push_back(std::move(piece));
  }
  if (skipped > 0)
    Log::Warning("Physics: {}: skipped {} of {} paths with fewer than 3 distinct corners or no area", what,
                 skipped, paths.size());
  if (crossingPaths > 0)
    Log::Warning("Physics: {}: {} paths crossed themselves; split at {} crossings", what, crossingPaths, crossings);
  return GroupOutlines(loops);
}

// What b2PolygonShape::Set does with these points, step for step: welds corners closer than
// half the slop, wraps the hull, and checks its edges and area. Returns the hull's corner
// count, or 0 where Box2D would assert.
int HullBox2DWouldMake(const b2Vec2* points, int count) {
  if (count < 3 || count > b2_maxPolygonVertices) return 0;
  b2Vec2 ps[b2_maxPolygonVertices];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    bool unique = true;
    for (int j = 0; j < n && unique; ++j)
      unique = b2DistanceSquared(points[i], ps[j]) >= (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    if (unique) ps[n++] = points[i];
  }
  if (n < 3) return 0;

  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < n; ++i) {
    if (ps[i].x > x0 || (ps[i].x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = ps[i].x;
    }
  }
  int hull[b2_maxPolygonVertices];
  int m = 0;
  int ih = i0;
  for (;;) {
    if (m >= b2_maxPolygonVertices) return 0;
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = ps[ie] - ps[hull[m]];
      const b2Vec2 v = ps[j] - ps[hull[m]];
      const float c = b2Cross(r, v);
      if (c < 0.0f) ie = j;
      if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return 0;

  b2Vec2 vs[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i) vs[i] = ps[hull[i]];
  float area = 0;
  for (int i = 0; i < m; ++i) {
    const b2Vec2 edge = vs[(i + 1) % m] - vs[i];
    if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return 0;
    area += 0.5f * b2Cross(vs[i] - vs[0], vs[(i + 1) % m] - vs[0]);
  }
  return area > b2_epsilon ? m : 0;
}

// Drops corners of a convex piece that crowd an earlier corner (what stays is still convex),
// then keeps the piece only if Box2D takes it and it is not a sliver.
bool MakeAcceptable(Path& piece, const PolygonShapeSettings& settings) {
  const float minDistance2 = settings.minPointDistance * settings.minPointDistance;
  Path spaced;
  for (const Vec2& p : piece) {
    bool crowded = false;
    for (const Vec2& q : spaced) crowded = crowded || (p - q).SqrLength() < minDistance2;
    if (!crowded) spaced.push_back(p);
  }
  if (spaced.size() < 3 || spaced.size() > size_t(b2_maxPolygonVertices)) return false;
  if (!(SignedArea(spaced) >= settings.minPieceArea)) return false;
  b2Vec2 points[b2_maxPolygonVertices];
  for (size_t i = 0; i < spaced.size(); ++i) points[i].Set(spaced[i].x, spaced[i].y);
  if (HullBox2DWouldMake(points, static_cast<int>(spaced.size())) == 0) return false;
  piece = std::move(spaced);
  return true;
}

bool CanAddFixtures(b2Body* body, const char* what) {
  if (body == nullptr) {
    Log::Warning("Physics: {}: no body to add fixtures to", what);
    return false;
  }
  if (body->GetWorld()->IsLocked()) {
    Log::Warning("Physics: {}: the world is stepping; fixtures cannot be added now", what);
    return false;
  }
  return true;
}

}  // namespace

bool InertiaStaysPositive(const b2Body* body) {
  // Sums in Box2D's order (the body's fixture list), so that the result is exactly Box2D's.
  if (body->GetType() != b2_dynamicBody || body->IsFixedRotation()) return true;
  float mass = 0.0f, inertia = 0.0f;
  b2Vec2 centre = b2Vec2_zero;
  for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    if (f->GetDensity() == 0.0f) continue;
    b2MassData data;
    f->GetMassData(&data);
    mass += data.mass;
    centre += data.mass * data.center;
    inertia += data.I;
  }
  if (mass > 0.0f) centre *= 1.0f / mass;
  if (!(inertia > 0.0f)) return true;  // Box2D then gives the body no rotational inertia
  return inertia - mass * b2Dot(centre, centre) > 0.0f;
}

std::vector<Path> BuildChainLoops(const std::vector<Path>& paths, Vec2 scale, Vec2 offset,
                                  const PolygonShapeSettings& settings) {
  std::vector<Path> loops;
  for (OutlineShape& shape : PrepareShapes(paths, scale, offset, settings, "chain loops")) {
    loops.push_back(std::move(shape.outer));
    for (Path& hole : shape.holes) loops.push_back(std::move(hole));
  }
  return loops;
}

std::vector<Path> BuildConvexPieces(const std::vector<Path>& paths, Vec2 scale, Vec2 offset,
                                    const PolygonShapeSettings& settings) {
  std::vector<Path> pieces;
  for (const OutlineShape& shape : PrepareShapes(paths, scale, offset, settings, "convex pieces")) {
    ConvexDecomposition decomposition = DecomposeConvex(shape, b2_maxPolygonVertices);
    const Triangulation& t = decomposition.triangulation;
    if (t.holesSkipped > 0)
      Log::Warning("Physics: convex pieces: {} holes lie outside their outline and were ignored", t.holesSkipped);
    if (t.forcedClips > 0 || t.incomplete || HasCrossingEdges(shape))
      Log::Warning("Physics: convex pieces: an outline of {} corners and its {} holes cross or touch each other; "
                   "its pieces are approximate",
                   shape.outer.size(), shape.holes.size());
    for (Path& piece : decomposition.pieces)
      if (MakeAcceptable(piece, settings)) pieces.push_back(std::move(piece));
  }
  return pieces;
}

int AddChainLoops(b2Body* body, const b2FixtureDef& fixtureTemplate, const std::vector<Path>& paths, Vec2 scale,
                  Vec2 offset, const PolygonShapeSettings& settings) {
  if (!CanAddFixtures(body, "chain loops")) return 0;
  // Box2D asserts on consecutive loop corners within the slop; cleaning keeps them farther apart.
  PolygonShapeSettings safe = settings;
  safe.minPointDistance = std::max(settings.minPointDistance, 1.01f * b2_linearSlop);
  int created = 0;
  for (const Path& loop : BuildChainLoops(paths, scale, offset, safe)) {
    const std::vector<b2Vec2> points = ToB2(loop);
    b2ChainShape chain;
    chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
    b2FixtureDef def = fixtureTemplate;
    def.shape = &chain;
    if (body->CreateFixture(&def) != nullptr) ++created;
  }
  return created;
}

int AddConvexPieces(b2Body* body, const b2FixtureDef& fixtureTemplate, const std::vector<Path>& paths,
                    Vec2 scale, Vec2 offset, const PolygonShapeSettings& settings) {
  if (!CanAddFixtures(body, "convex pieces")) return 0;
  PolygonShapeSettings safe = settings;
  safe.minPointDistance = std::max(settings.minPointDistance, 1.01f * b2_linearSlop);
  // Fixtures go in without density, so Box2D does not redo the body's mass once per piece;
  // the mass is then set once, after pieces that would break it have been taken out.
  b2FixtureDef def = fixtureTemplate;
  def.density = 0;
  struct Added {
    b2Fixture* fixture;
    double area;
  };
  std::vector<Added> added;
  for (const Path& piece : BuildConvexPieces(paths, scale, offset, safe)) {
    const std::vector<b2Vec2> points = ToB2(piece);
    b2PolygonShape polygon;
    polygon.Set(points.data(), static_cast<int32>(points.size()));
    def.shape = &polygon;
    if (b2Fixture* f = body->CreateFixture(&def)) added.push_back({f, SignedArea(piece)});
  }
  float density = fixtureTemplate.density;
  if (!(density >= 0.0f) || !std::isfinite(density)) {
    Log::Warning("Physics: convex pieces: density {} is not usable; the pieces get none", density);
    density = 0;
  }
  if (density > 0.0f) {
    for (const Added& a : added) a.fixture->SetDensity(density);
    if (!InertiaStaysPositive(body)) {
      // Rare: take out the smallest pieces until the inertia holds.
      std::sort(added.begin(), added.end(), [](const Added& l, const Added& r) { return l.area > r.area; });
      std::vector<b2Fixture*> dropped;
      while (!added.empty() && !InertiaStaysPositive(body)) {
        added.back().fixture->SetDensity(0);
        dropped.push_back(added.back().fixture);
        added.pop_back();
      }
      // Without density they no longer count, so destroying them cannot trip the mass check.
      for (b2Fixture* f : dropped) body->DestroyFixture(f);
      Log::Warning("Physics: convex pieces: left out {} pieces too small for their distance from the body's origin",
                   dropped.size());
    }
    body->ResetMassData();
  }
  return static_cast<int>(added.size());
}

}  // namespace engine
