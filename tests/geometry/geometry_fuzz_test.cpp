// Random and degenerate polygons through preparation, triangulation, cuts and the overlap
// tests: nothing crashes, every mesh made is well formed, and simple polygons always
// triangulate into their own area.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "geometry/ComplexCut.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/LinearCut.h"
#include "geometry/Math2D.h"
#include "geometry/PolygonTriangulator2D.h"
#include "geometry/TriangulationTestHelpers.h"

namespace {

using Mode = PolygonTriangulator2D::Triangulation;

// Builds random outlines, damages them, and runs each through preparation, both triangulation
// modes, the overlap tests and the two cuts. Shapes owns the one random generator of a test, and
// the damage functions draw from it too, so adding or reordering a draw changes the shapes that
// follow. Exercise is the common path: it demands only survival and well-formed meshes for bad
// input, and adds bounds, area and finiteness checks when AllFinite accepts the polygon. The last
// test bypasses it and requires a mesh of the right area for every star it makes.
class Shapes {
 public:
  // The seed fixes the generator's raw sequence, but the standard leaves the distributions'
  // algorithms to the library, so another standard library may produce other shapes from the same
  // seed.
  explicit Shapes(unsigned seed) : rng_(seed) {}

  // The upper end is excluded here but included in Int, which is why callers picking an index pass
  // size - 1.
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A simple star-shaped outline around (cx, cy).
  Polygon2DPtr Star(int n, double radius, double cx = 0, double cy = 0) {
    auto polygon = Polygon2D::New();
    for (int i = 0; i < n; ++i) {
      // Slot i spans 2 pi / n and the jitter keeps the angle within 10% to 90% of it, so angles
      // strictly rise and edges cannot cross. With n = 4 the first angle lies between 9 and 81
      // degrees, and no gap exceeds 162.
      const double a = (i + Uniform(0.1, 0.9)) * 2 * M_PI / n;
      const double r = radius * Uniform(0.5, 1.0);
      polygon->AddPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon;
  }

  // Points in random order: usually self-crossing.
  Polygon2DPtr Scribble(int n, double radius) {
    auto polygon = Polygon2D::New();
    for (int i = 0; i < n; ++i) polygon->AddPoint(Uniform(-radius, radius), Uniform(-radius, radius));
    return polygon;
  }

  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

// Degenerations applied to an outline.
void DuplicatePoints(Shapes& s, Polygon2D& p) {
  PointList& list = *p.pointsList;
  for (int k = 0; k < 3 && !list.empty(); ++k) {
    // The loop's emptiness check must come first: an empty list would ask Int for the invalid
    // range 0 to -1.
    const size_t at = size_t(s.Int(0, int(list.size()) - 1));
    if (k == 0) list.insert(list.begin() + at, list[at]);          // the same object twice
    else list.insert(list.begin() + at, list[at]->Copy());         // an equal copy
  }
}

void CollinearRuns(Shapes& s, Polygon2D& p) {
  PointList& list = *p.pointsList;
  if (list.size() < 2) return;
  const size_t at = size_t(s.Int(0, int(list.size()) - 2));
  // Values are copied before inserting, because list[at + 1] names a different point after the
  // first insertion.
  const Vector2D a = *list[at], b = *list[at + 1];
  // Each point goes in at the same position, pushing the earlier ones back, so counting down
  // leaves them in order along the edge. From (0, 0) to (6, 0) x = 5 goes in first and x = 1 last,
  // giving 1, 2, 3, 4, 5.
  for (int k = 5; k >= 1; --k) {
    const double t = k / 6.0;
    list.insert(list.begin() + at + 1, Vector2D::New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
  }
}

void Spike(Shapes& s, Polygon2D& p) {
  PointList& list = *p.pointsList;
  if (list.size() < 2) return;
  const size_t at = size_t(s.Int(0, int(list.size()) - 2));
  const Vector2D a = *list[at], b = *list[at + 1];
  const Vector2D mid((a.x + b.x) / 2, (a.y + b.y) / 2);
  // The factor applies from the origin, around which the outlines are built. A midpoint of (1, 0)
  // gives a tip at (40, 0) and a return to (1.0000001, 0), a spike of almost no width. A midpoint
  // at the origin gives two equal points instead.
  list.insert(list.begin() + at + 1, Vector2D::New(mid.x * 40, mid.y * 40));
  list.insert(list.begin() + at + 2, Vector2D::New(mid.x * 1.0000001, mid.y * 1.0000001));
}

void HoleTouchingOutline(Shapes& s, Polygon2D& p) {
  if (p.pointsList->size() < 3) return;
  auto hole = Polygon2D::New();
  const Vector2D& corner = *(*p.pointsList)[0];
  hole->AddPoint(corner.x, corner.y);  // shares a vertex with the outline
  // A corner at (2, 2) gives the hole (2, 2), (1, 1.1), (1.1, 1): a thin sliver that meets the
  // outline at its first vertex.
  hole->AddPoint(corner.x * 0.5, corner.y * 0.5 + 0.1);
  hole->AddPoint(corner.x * 0.5 + 0.1, corner.y * 0.5);
  p.AddHole(hole);
  p.AddHole(s.Scribble(5, 2));  // and a crossing one
}

// Works in place, so a point object listed twice would be scaled twice; the fuzz loop avoids that
// by applying one damage per polygon.
void Scale(Polygon2D& p, double factor) {
  for (auto& q : *p.pointsList) q->Set(q->x * factor, q->y * factor);
  for (auto& hole : *p.holesList) Scale(*hole, factor);
}

void ExpectWellFormed(const std::shared_ptr<engine::Mesh>& mesh) {
  // No mesh is an accepted outcome here. A failed ASSERT below leaves only this helper, and the
  // caller carries on.
  if (!mesh) return;
  ASSERT_EQ(mesh->triangles.size() % 3, 0u);
  for (int index : mesh->triangles) {
    ASSERT_GE(index, 0);
    ASSERT_LT(size_t(index), mesh->vertices.size());
  }
  if (!mesh->uv.empty()) {
    EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
  }
}

// Coordinates beyond 1e30 count as non-finite as well: 1e300 is a finite double, but the product
// of two such values overflows. An empty list passes, so Exercise tests for that separately.
bool AllFinite(const Polygon2D& p) {
  for (const auto& q : *p.pointsList)
    if (!std::isfinite(q->x) || !std::isfinite(q->y) || std::fabs(q->x) > 1e30 || std::fabs(q->y) > 1e30) return false;
  for (const auto& hole : *p.holesList)
    if (!AllFinite(*hole)) return false;
  return true;
}

// The box around the outline, grown by a margin relative to its size.
struct Box {
  // The limits start inverted so the first point sets all four. An empty outline would leave them
  // inverted, so Exercise builds a Box only after checking that there are points.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  explicit Box(const Polygon2D& p) {
    for (const auto& q : *p.pointsList) {
      x0 = std::min(x0, q->x), y0 = std::min(y0, q->y);
      x1 = std::max(x1, q->x), y1 = std::max(y1, q->y);
    }
    // Coordinate size counts as well as extent, since rounding error grows with distance from the
    // origin: an outline spanning 1000 to 1001 gets a margin of 1.001, one spanning 0 to 10 gets
    // 0.01.
    const double m = 1e-3 * std::max({1.0, x1 - x0, y1 - y0, std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    x0 -= m, y0 -= m, x1 += m, y1 += m;
  }
  bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Everything the kit does with an erase polygon: none of it may crash, and for finite
// input every result stays finite and where it belongs.
void Exercise(const Polygon2DPtr& polygon, const Polygon2DPtr& other) {
  const bool finite = AllFinite(*polygon) && !polygon->pointsList->empty();
  Polygon2D copy(*polygon);
  PolygonTriangulator2D::PreparePolygon(copy, 1);
  for (const auto& hole : *copy.holesList) PolygonTriangulator2D::PreparePolygon(*hole, -1);
  for (Mode mode : {Mode::Advanced, Mode::Legacy}) {
    Polygon2D again(*polygon);
    auto mesh = PolygonTriangulator2D::Triangulate(again, {1, 1}, {0, 0}, mode);
    ExpectWellFormed(mesh);
    if (mesh && finite) {
      // Triangles cover part of the outline at most: inside its box, and no more area than the box.
      const Box box(*polygon);
      for (const auto& v : mesh->vertices) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_TRUE(box.Holds(v.x, v.y)) << "vertex " << v.x << ", " << v.y << " outside the outline's box";
      }
      EXPECT_LE(geomtest::MeshArea(*mesh), (box.x1 - box.x0) * (box.y1 - box.y0) * 1.01);
    }
  }
  // The answers are dropped, as random shapes have no expected value here.
  Math2D::PolyCollidePoly(*polygon, *other);
  polygon->PolyInPoly(*other);
  if (finite) {
    const Box box(*polygon);
    EXPECT_FALSE(polygon->PointInPoly(Vector2D(box.x1 + (box.x1 - box.x0) + 1, box.y1 + 1)))
        << "a point beyond the outline's box is inside";
    const engine::Rect bounds = polygon->GetBounds();
    for (const auto& q : *polygon->pointsList) {
      // The slack is relative, with a floor of 1e-5: a coordinate of 3e7 from the huge polygons
      // allows 300.
      const double slack = 1e-5 * std::max({1.0, std::fabs(q->x), std::fabs(q->y)});
      EXPECT_TRUE(q->x >= bounds.x - slack && q->x <= bounds.xMax() + slack && q->y >= bounds.y - slack &&
                  q->y <= bounds.yMax() + slack);
    }
  } else {
    polygon->PointInPoly(Vector2D(0, 0));
    polygon->GetBounds();
  }
  // Turning and stretching by (2, 0.5) keep the area (single-precision maths, so relative).
  auto turned = polygon->ToRotation(1.0f)->ToScale({2, 0.5f});
  if (finite) {
    const double area = std::fabs(Polygon2D(polygon->pointsList).GetArea());
    EXPECT_NEAR(std::fabs(turned->GetArea()), area, area * 1e-3 + 1e-6 * (1 + area));
    ASSERT_EQ(turned->pointsList->size(), polygon->pointsList->size());
  }
  const PointListPtr around = ComplexCut::Create(polygon->pointsList, 0.3f).GetPointsList(1);
  if (finite && around) {
    for (const auto& q : *around) ASSERT_TRUE(std::isfinite(q->x) && std::isfinite(q->y));
  }
  // Both indexes need two points. Equal ends are allowed and make LinearCut return a small square.
  if (polygon->pointsList->size() >= 2) {
    auto pair = std::make_shared<Pair2D>((*polygon->pointsList)[0], (*polygon->pointsList)[1]);
    Polygon2D cut(LinearCut::Create(pair, 0.2f).GetPointsList(1));
    if (finite) {
      for (const auto& q : *cut.pointsList) ASSERT_TRUE(std::isfinite(q->x) && std::isfinite(q->y));
    }
    Math2D::PolyCollidePoly(cut, *polygon);
  }
}

TEST(GeometryFuzz, DegeneratePolygonsNeverCrash) {
  engine::LogCapture quiet;  // refusals are expected here
  Shapes s(20240601);
  const std::vector<std::pair<const char*, std::function<void(Polygon2D&)>>> damages = {
      {"none", [](Polygon2D&) {}},
      {"duplicates", [&](Polygon2D& p) { DuplicatePoints(s, p); }},
      {"collinear runs", [&](Polygon2D& p) { CollinearRuns(s, p); }},
      {"spike", [&](Polygon2D& p) { Spike(s, p); }},
      {"touching holes", [&](Polygon2D& p) { HoleTouchingOutline(s, p); }},
      {"huge", [](Polygon2D& p) { Scale(p, 1e7); }},
      {"tiny", [](Polygon2D& p) { Scale(p, 1e-4); }},
  };
  for (int round = 0; round < 40; ++round) {
    for (const auto& [name, damage] : damages) {
      SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
      // Rounds divisible by 3, 14 of the 40, use scribbles; the others use stars.
      auto polygon = round % 3 == 0 ? s.Scribble(s.Int(3, 12), 3) : s.Star(s.Int(3, 30), 3);
      damage(*polygon);
      Exercise(polygon, s.Star(s.Int(3, 10), 2, s.Uniform(-3, 3), s.Uniform(-3, 3)));
    }
  }
}

TEST(GeometryFuzz, TinyCountsAndNonFiniteCoordinatesNeverCrash) {
  engine::LogCapture quiet;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Only the second to fourth cases get the value checks in Exercise: the first has no points, and
  // the last three fail AllFinite.
  const std::vector<Polygon2DPtr> cases = {
      Polygon2D::New(),
      geomtest::Poly({{1, 1}}),
      geomtest::Poly({{0, 0}, {1, 1}}),
      geomtest::Poly({{0, 0}, {0, 0}, {0, 0}}),
      geomtest::Poly({{0, 0}, {inf, 0}, {0, 1}, {1, 1}}),
      geomtest::Poly({{0, 0}, {nan, 0}, {1, 1}, {0, 1}, {-1, 0.5}}),
      geomtest::Poly({{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}}),
  };
  for (const auto& polygon : cases) {
    Polygon2D::New()->AddHole(polygon);
    Exercise(polygon, geomtest::Square(0, 0, 1));
    auto withHole = geomtest::Square(-5, -5, 10);
    withHole->AddHole(polygon);
    Exercise(withHole, polygon);
  }
}

TEST(GeometryFuzz, SimplePolygonsTriangulateIntoTheirOwnArea) {
  engine::LogCapture log;
  Shapes s(99);
  for (int round = 0; round < 200; ++round) {
    auto polygon = s.Star(s.Int(3, 60), s.Uniform(0.5, 50));
    if (round % 2) polygon->AddHole(s.Star(s.Int(3, 12), 0.2 * 0.5, 0, 0));  // inside every star
    polygon->Normalize();
    // Read before Triangulate receives the polygon, so nothing done to it there can shift the
    // reference.
    const double area = polygon->GetArea();
    auto mesh = PolygonTriangulator2D::Triangulate(*polygon, {1, 1}, {0, 0}, Mode::Advanced);
    ASSERT_TRUE(mesh) << "round " << round;
    ExpectWellFormed(mesh);
    // An area of 100 may be off by 5.01; the fixed 0.01 matters only for the smallest stars.
    EXPECT_NEAR(geomtest::MeshArea(*mesh), area, area * 0.05 + 0.01) << "round " << round;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
