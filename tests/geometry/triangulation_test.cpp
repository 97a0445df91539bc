// The triangulation front end: preparation, the too-small rules, the triangle shortcut,
// texture coordinates, and the legacy ear clipper.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/PolygonTriangulator2D.h"
#include "geometry/TriangulationTestHelpers.h"
#include "geometry/TriangulationWrapper.h"
#include "geometry/Triangulator.h"

namespace {

using geomtest::Poly;
using geomtest::Square;
using Mode = PolygonTriangulator2D::Triangulation;

// Exercises triangulation from the entry point down to its parts. Triangulate selects a mode: the
// advanced one prepares the outline and holes with a small inset and normalizes the caller's
// polygon in place, while the legacy one clips ears, ignores holes and leaves the polygon alone.
// TriangulationWrapper turns a plain record of points into a mesh and matches vertices to input
// points and texture coordinates. The precision and the garbage collector switch are static, so
// tests that change them hold a SettingsGuard.
const engine::Vec2 kUnit{1, 1};
const engine::Vec2 kZero{0, 0};

// Restores the kit-wide triangulator settings.
struct SettingsGuard {
  // Both settings are copied when the guard is constructed, so it must be declared before the
  // first change. Its destructor also runs when a failed assertion leaves the test early.
  float precision = PolygonTriangulator2D::precision;
  bool collector = PolygonTriangulator2D::garbageCollector;
  ~SettingsGuard() {
    PolygonTriangulator2D::precision = precision;
    PolygonTriangulator2D::garbageCollector = collector;
  }
};

TEST(PreparePolygon, InsetsNormalizesAndDropsCollinearVertices) {
  // Counter-clockwise square with an extra point in the middle of its bottom edge.
  auto polygon = Poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
  // A multiplier of 1 moves the edges of the normalized outline inward by the precision, here
  // 0.001, so 0 becomes 0.001 and 10 becomes 9.999.
  auto prepared = PolygonTriangulator2D::PreparePolygon(*polygon, 1);
  EXPECT_TRUE(polygon->IsClockwise());  // the caller's polygon is normalized in place
  // Clockwise now: (0,10), (10,10), (10,0), (5,0), (0,0); (5,0) sits between collinear edges.
  geomtest::ExpectPoints(*prepared, {{0.001, 9.999}, {9.999, 9.999}, {9.999, 0.001}, {0.001, 0.001}}, 1e-9);

  // A clockwise hole with multiplier -1 grows.
  auto hole = Poly({{4, 4}, {4, 6}, {6, 6}, {6, 4}});
  // Outline and holes share one winding after normalizing, so the sign alone decides the
  // direction: -1 takes the hole's span from 4..6 to 3.999..6.001.
  auto grown = PolygonTriangulator2D::PreparePolygon(*hole, -1);
  geomtest::ExpectPoints(*grown, {{3.999, 3.999}, {3.999, 6.001}, {6.001, 6.001}, {6.001, 3.999}}, 1e-9);
}

TEST(PreparePolygon, NormalizesTheHolesToo) {
  auto polygon = Square(0, 0, 10);
  polygon->AddHole(Square(4, 4, 2));  // counter-clockwise hole
  // The returned points are ignored; what counts is the side effect on the polygon's holes.
  PolygonTriangulator2D::PreparePolygon(*polygon, 1);
  EXPECT_TRUE((*polygon->holesList)[0]->IsClockwise());
}

TEST(TriangulateAdvanced, UnitSquareTakesUVsFromTheInsetCorners) {
  auto square = Square(0, 0, 1);
  auto mesh = PolygonTriangulator2D::Triangulate(*square, kUnit, kZero, Mode::Advanced);
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->vertices.size(), 4u);
  ASSERT_EQ(mesh->uv.size(), 4u);
  EXPECT_EQ(geomtest::TriangleCount(*mesh), 2u);
  for (size_t i = 0; i < 4; ++i) {
    const engine::Vec3 v = mesh->vertices[i];
    // Accepts either side of the square for each vertex, because the order in which the mesh lists
    // them is not part of the contract.
    EXPECT_NEAR(std::min(std::fabs(v.x - 0.001f), std::fabs(v.x - 0.999f)), 0, 1e-6);
    // The coordinate is position / scale + 0.5 + offset, so the corner at 0.001 maps to 0.501. It
    // depends on the polygon's place relative to the origin, not on its bounds.
    EXPECT_NEAR(mesh->uv[i].x, v.x + 0.5f, 1e-6);
    EXPECT_NEAR(mesh->uv[i].y, v.y + 0.5f, 1e-6);
    EXPECT_EQ(v.z, 0);
  }
  EXPECT_NEAR(geomtest::MeshArea(*mesh), 0.998 * 0.998, 1e-6);
  EXPECT_TRUE(geomtest::AllClockwise(*mesh));  // mirror image of the triangulator's winding
  EXPECT_TRUE(square->IsClockwise());          // the caller's polygon was normalized
}

TEST(TriangulateAdvanced, UVScaleAndOffset) {
  auto square = Square(-2, -2, 4);
  auto mesh = PolygonTriangulator2D::Triangulate(*square, {4, 2}, {0.25f, -1}, Mode::Advanced);
  ASSERT_TRUE(mesh);
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    // For the inset corner at -1.999, u is -1.999 / 4 + 0.5 + 0.25 = 0.25025 and v is -1.999 / 2 +
    // 0.5 - 1 = -1.4995.
    EXPECT_NEAR(mesh->uv[i].x, mesh->vertices[i].x / 4 + 0.5f + 0.25f, 1e-6);
    EXPECT_NEAR(mesh->uv[i].y, mesh->vertices[i].y / 2 + 0.5f - 1, 1e-6);
  }
}

TEST(TriangulateAdvanced, ZeroUVScaleStillMakesTheMesh) {
  auto square = Square(0, 0, 3);
  auto mesh = PolygonTriangulator2D::Triangulate(*square, kZero, kZero, Mode::Advanced);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
  // Dividing by a zero scale gives infinity, or NaN for 0 / 0. Only the texture coordinates
  // suffer, as the area check below shows.
  EXPECT_TRUE(std::isinf(mesh->uv[0].x) || std::isnan(mesh->uv[0].x));
  EXPECT_NEAR(geomtest::MeshArea(*mesh), 2.998 * 2.998, 1e-5);
}

TEST(TriangulateAdvanced, HolesAreRespectedAndGrowByThePrecision) {
  auto polygon = Square(0, 0, 10);
  polygon->AddHole(Square(4, 4, 2));
  polygon->AddHole(Poly({{1, 1}, {2, 1}, {1.5, 2}}));
  auto mesh = PolygonTriangulator2D::Triangulate(*polygon, kUnit, kZero, Mode::Advanced);
  ASSERT_TRUE(mesh);
  // One vertex per input point: 4 outline corners, 4 + 3 hole corners.
  EXPECT_EQ(mesh->vertices.size(), 11u);
  // With 11 points and 2 holes that is 11 + 4 - 2 = 13.
  EXPECT_EQ(geomtest::TriangleCount(*mesh), 13u);  // n + 2h - 2 triangles for n points, h holes
  // The square hole counts at its grown size, 2.002 a side, but the triangular one at its original
  // 0.5. Its growth, about 0.003, is left to the tolerance of 0.01.
  const double expected = 9.998 * 9.998 - 2.002 * 2.002 - 0.5;
  EXPECT_NEAR(geomtest::MeshArea(*mesh), expected, 0.01);
  EXPECT_TRUE(geomtest::AllClockwise(*mesh));
}

TEST(TriangulateAdvanced, TooSmallPolygonsAndTheGarbageCollector) {
  SettingsGuard guard;
  {
    engine::LogCapture log;
    auto tiny = Square(0, 0, 0.07);  // area 0.0049
    // With the collector on, a polygon under its size limit yields null and one warning, so
    // callers must be ready for a missing mesh.
    EXPECT_EQ(PolygonTriangulator2D::Triangulate(*tiny, kUnit, kZero, Mode::Advanced), nullptr);
    EXPECT_TRUE(log.Contains("Plexal: Garbage Collector Removed Object Because it was too small"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  }
  {
    // The same size of square now goes through. Its side of 0.07 loses 0.001 at each end, hence
    // 0.068 in the area check.
    PolygonTriangulator2D::garbageCollector = false;
    engine::LogCapture log;
    auto tiny = Square(0, 0, 0.07);
    auto mesh = PolygonTriangulator2D::Triangulate(*tiny, kUnit, kZero, Mode::Advanced);
    ASSERT_TRUE(mesh);
    EXPECT_NEAR(geomtest::MeshArea(*mesh), 0.068 * 0.068, 1e-6);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  }
}

TEST(TriangulateAdvanced, PreparationLeavingTwoPointsFallsBackToTheUnpreparedPolygon) {
  SettingsGuard guard;
  // Switched off so that the outcome depends on the preparation step alone and not on the
  // collector's size limit.
  PolygonTriangulator2D::garbageCollector = false;
  // An inset larger than the triangle turns its offset edges inside out: nothing is left.
  PolygonTriangulator2D::precision = 1.0f;
  engine::LogCapture log;
  auto triangle = Poly({{0, 0}, {0.5, 0}, {0, 0.5}});
  auto mesh = PolygonTriangulator2D::Triangulate(*triangle, kUnit, kZero, Mode::Advanced);
  EXPECT_TRUE(log.Contains("Plexal: Mesh is too small for advanced triangulation, using simplified triangulations "
                           "instead (size: 0.125)"));
  ASSERT_TRUE(mesh);
  // The full 0.125 (0.5 * 0.5 / 2) shows that the fallback works on the original points, without
  // any inset.
  EXPECT_NEAR(geomtest::MeshArea(*mesh), 0.125, 1e-7);  // the unprepared triangle itself
}

TEST(TriangulateAdvanced, ClosePointsLoseTheFirstOfThePair) {
  engine::LogCapture log;
  // Clockwise outline in which (5, 10.003) follows (5, 10) by 0.003.
  auto polygon = Poly({{0, 0}, {0, 10}, {5, 10}, {5.003, 10.0}, {10, 10}, {10, 0}});
  // Called directly on an outline that is already clockwise. Removing a close point edits the
  // caller's list, so the polygon has five points afterwards instead of six.
  auto mesh = PolygonTriangulator2D::TriangulateAdvanced(*polygon, kUnit, kZero);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(polygon->pointsList->size(), 5u);  // changed in place
  // An exact match on x tells the two neighbours apart: (5, 10) is gone, so the point that stays
  // is (5.003, 10).
  EXPECT_EQ(std::count_if(polygon->pointsList->begin(), polygon->pointsList->end(),
                          [](const Vector2DPtr& p) { return p->x == 5 && p->y == 10; }),
            0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Plexal: Polygon points are too close"));
}

TEST(TriangulateAdvanced, ClosePointRemovalKeepsThreePoints) {
  engine::LogCapture log;
  auto polygon = Poly({{0, 0}, {0.001, 0}, {0.002, 0}, {0.003, 0.001}});
  // All the neighbours here are closer than the removal distance, yet removal stops at three
  // points, the least an outline can have. The mesh itself is not checked.
  PolygonTriangulator2D::TriangulateAdvanced(*polygon, kUnit, kZero);
  EXPECT_EQ(polygon->pointsList->size(), 3u);
}

TEST(TriangulationWrapper, TriangleShortcutBypassesTheTriangulator) {
  struct Case {
    const char* name;
    std::vector<engine::Vec2> outside;
  };
  const Case cases[] = {
      {"three points", {{0, 0}, {1, 0}, {0, 1}}},
      {"four, the last on the first", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}},
      {"collinear three", {{0, 0}, {1, 0}, {2, 0}}},  // no triangulator would take it
  };
  for (const Case& c : cases) {
    // The shortcut copies the first three points and numbers them 0, 1, 2 without looking at their
    // winding. The counter-clockwise triangle (0, 0), (1, 0), (0, 1) therefore stays
    // counter-clockwise, and callers who need the other winding must supply it.
    TriangulationWrapper::Polygon record;
    record.outside = c.outside;
    auto mesh = TriangulationWrapper::CreateMesh(record);
    ASSERT_TRUE(mesh) << c.name;
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2})) << c.name;
    // Also holds for the four-point case: the closing point that repeats the first gets no vertex.
    ASSERT_EQ(mesh->vertices.size(), 3u) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(mesh->vertices[i].x, c.outside[i].x) << c.name;
      EXPECT_EQ(mesh->vertices[i].y, c.outside[i].y) << c.name;
    }
    EXPECT_TRUE(mesh->uv.empty()) << c.name;
  }
}

TEST(TriangulationWrapper, ClosestUVPrefersEarlierPointsAndReadsHolesAfterTheOutline) {
  TriangulationWrapper::Polygon record;
  record.outside = {{0, 0}, {2, 0}, {2, 2}};
  // Runs parallel to outside, index by index. The values 10 to 50 simply label which point was
  // picked.
  record.outsideUVs = {{10, 10}, {20, 20}, {30, 30}};
  record.holes = {{{1, 1}, {1.5f, 1}}};
  record.holesUVs = {{{40, 40}, {50, 50}}};
  struct Case {
    engine::Vec2 pos;
    float u;
  };
  const Case cases[] = {
      {{0.1f, 0}, 10}, {{1, 0}, 10},  // a tie between (0,0) and (2,0) keeps the earlier
      {{2, 1.9f}, 30}, {{1.1f, 1}, 40}, {{1.6f, 1.1f}, 50}, {{1.25f, 1}, 40},
  };
  // Ties go to the earlier point in the holes as well: (1.25, 1) is 0.25 from both (1, 1) and
  // (1.5, 1) and takes 40. The search must replace its best match only on a strictly smaller
  // distance.
  for (const Case& c : cases) EXPECT_EQ(record.ClosestUV(c.pos).x, c.u) << c.pos.x << ", " << c.pos.y;
  // A record without points answers with zero rather than reading from an empty list.
  EXPECT_EQ(TriangulationWrapper::Polygon().ClosestUV({1, 1}).x, 0);
}

TEST(TriangulationWrapper, ConvertPointsMirrorsAndRecordsEveryPoint) {
  TriangulationWrapper::CodeToPosition codes;
  const std::vector<engine::Vec2> points = {{1, 2}, {-3, 0}, {1, 2}};
  // Fills codes as well as returning the ring. The ring keeps all three points, while the map
  // holds one entry for each distinct position.
  const plexal::TriRing ring = TriangulationWrapper::ConvertPoints(points, codes);
  ASSERT_EQ(ring.size(), 3u);
  // The ring is mirrored in y for the triangulator, which is why meshes come out with the opposite
  // winding.
  EXPECT_EQ(ring[0].y, -2);
  EXPECT_EQ(codes.size(), 2u);  // equal points share one code
  // Mirroring turns a y of 0 into -0. If the two zeros had different codes, this lookup would miss
  // and at() would throw.
  EXPECT_EQ(codes.at(TriangulationWrapper::CodeOf({-3, 0})).position.x, -3);  // -0 and +0 share a code
}

TEST(TriangulationWrapper, EveryVertexIsAnInputPoint) {
  TriangulationWrapper::Polygon record;
  // A 3 by 3 square with a 1 by 2 notch cut from its top, so its area is 9 - 2 = 7. The hole is a
  // right triangle with legs of 0.25, area 0.03125.
  record.outside = {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}};
  record.holes = {{{0.25f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f}}};
  auto mesh = TriangulationWrapper::CreateMesh(record);
  ASSERT_TRUE(mesh);
  std::set<std::pair<float, float>> input;
  for (auto p : record.outside) input.insert({p.x, p.y});
  for (auto p : record.holes[0]) input.insert({p.x, p.y});
  std::set<std::pair<float, float>> used;
  for (auto v : mesh->vertices) used.insert({v.x, v.y});
  // Exact float comparison is intended: vertices carry the input positions unchanged, none is
  // invented and none is lost. The size check after it rules out duplicate vertices.
  EXPECT_EQ(used, input);
  EXPECT_EQ(mesh->vertices.size(), input.size());
  EXPECT_TRUE(mesh->uv.empty());  // no outsideUVs, no coordinates
  EXPECT_NEAR(geomtest::MeshArea(*mesh), 7 - 0.03125, 1e-6);
}

TEST(TriangulationWrapper, CreateMeshFromLists) {
  auto mesh = TriangulationWrapper::CreateMesh({{0, 0}, {4, 0}, {0, 2}}, {0, 2, 1}, {});
  EXPECT_EQ(mesh->vertices[1].x, 4);
  // The indices are taken over in the given order, with no winding correction. Bounds are already
  // filled in on the returned mesh.
  EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(mesh->bounds.size().x, 4);
  EXPECT_EQ(mesh->bounds.size().y, 2);
}

TEST(LegacyTriangulation, BothWindingsGiveTheSameTrianglesAndHolesAreIgnored) {
  auto ccw = Poly({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}});
  // The same outline listed backwards, so the two calls differ only in winding and in the hole.
  auto cw = Poly({{0, 4}, {2, 1}, {4, 4}, {4, 0}, {0, 0}});
  ccw->AddHole(Square(1, 0.2, 0.5));
  auto a = PolygonTriangulator2D::Triangulate(*ccw, kUnit, kZero, Mode::Legacy);
  auto b = PolygonTriangulator2D::Triangulate(*cw, kUnit, kZero, Mode::Legacy);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->uv.empty());
  EXPECT_EQ(a->vertices.size(), 5u);
  ASSERT_EQ(geomtest::TriangleCount(*a), 3u);
  // The 4 by 4 square less the notch, a triangle 4 wide and 3 deep: 16 - 6 = 10.
  EXPECT_NEAR(geomtest::MeshArea(*a), 10, 1e-5);  // the outline's area, hole ignored
  // Same triangles as sets of positions.
  const auto triangleSet = [](const engine::Mesh& m) {
    std::set<std::set<std::pair<float, float>>> out;
    for (size_t t = 0; t < geomtest::TriangleCount(m); ++t) {
      std::set<std::pair<float, float>> corners;
      for (int k = 0; k < 3; ++k) corners.insert({m.vertices[m.triangles[3 * t + k]].x, m.vertices[m.triangles[3 * t + k]].y});
      out.insert(corners);
    }
    return out;
  };
  EXPECT_EQ(triangleSet(*a), triangleSet(*b));
  EXPECT_TRUE(geomtest::AllClockwise(*a));
  EXPECT_TRUE(geomtest::AllClockwise(*b));
  EXPECT_FALSE(ccw->IsClockwise());  // legacy leaves the polygon alone
}

TEST(LegacyTriangulation, EarClippingDetails) {
  // Fewer than three points give an empty index list, not an error.
  EXPECT_TRUE(Triangulator({{0, 0}, {1, 0}}).Triangulate().empty());
  // Collinear points never make an ear: the attempts run out with nothing found.
  EXPECT_TRUE(Triangulator({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).Triangulate().empty());
  // The area is signed: positive for counter-clockwise points and negative for the same square
  // listed clockwise.
  EXPECT_FLOAT_EQ(Triangulator({{0, 0}, {2, 0}, {2, 2}, {0, 2}}).Area(), 4);
  EXPECT_FLOAT_EQ(Triangulator({{0, 2}, {2, 2}, {2, 0}, {0, 0}}).Area(), -4);
  // A point on an edge counts as inside and blocks the ear.
  EXPECT_TRUE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {1, 0}));
  EXPECT_TRUE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {0.5f, 0.5f}));
  EXPECT_FALSE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {2, 2}));
  // The square's first ear, then the last triangle, reversed.
  EXPECT_EQ(Triangulator({{0, 0}, {2, 0}, {2, 2}, {0, 2}}).Triangulate(), (std::vector<int>{3, 2, 1, 1, 0, 3}));
}

TEST(TriangulateModes, UnknownModeGivesNoMesh) {
  auto square = Square(0, 0, 1);
  // An unlisted mode yields null instead of falling back to one of the two known modes.
  EXPECT_EQ(PolygonTriangulator2D::Triangulate(*square, kUnit, kZero, static_cast<Mode>(5)), nullptr);
  EXPECT_TRUE(square->CreateMesh(kUnit, kZero, Mode::Advanced));
}

}  // namespace
