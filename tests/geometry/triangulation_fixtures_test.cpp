// Outlines from a public triangulation test suite: the meshes cover the polygon less its
// holes (within the inset), and a self-crossing outline is refused without a crash.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/PolygonTriangulator2D.h"
#include "geometry/TriangulationTestHelpers.h"

namespace {

using Mode = PolygonTriangulator2D::Triangulation;

// Triangulates polygons read from files and compares the mesh area with the area computed from the
// polygon itself. Perimeter sums the closed outline, starting with the edge from the last point to
// the first, and recurses into the holes. Multiplied by the triangulator's precision, it estimates
// the thin strip that the inset takes off along every edge. Further tests check the vertex and
// triangle counts with holes, and the refusal of a self-crossing outline.
double Perimeter(const Polygon2D& polygon) {
  double sum = 0;
  const PointList& p = *polygon.pointsList;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) sum += Vector2D::Distance(*p[i], *p[j]);
  for (const auto& hole : *polygon.holesList) sum += Perimeter(*hole);
  return sum;
}

// Each parameter is the name of a fixture file, which also labels the failure messages.
class FixtureTriangulation : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTriangulation, MeshCoversThePolygonLessItsHoles) {
  auto polygon = geomtest::ReadPolygonFile(geomtest::FixturePath(GetParam()));
  ASSERT_GE(polygon->pointsList->size(), 3u);
  // Clockwise first, so the area is the outline's less the holes'.
  polygon->Normalize();
  // Must follow Normalize, since with a counter-clockwise outline GetArea would add the holes.
  const double area = polygon->GetArea();
  const double inset = Perimeter(*polygon) * PolygonTriangulator2D::precision;

  engine::LogCapture log;
  auto mesh = PolygonTriangulator2D::Triangulate(*polygon, {1, 1}, {0, 0}, Mode::Advanced);
  ASSERT_TRUE(mesh) << GetParam();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  const double meshArea = geomtest::MeshArea(*mesh);
  // Strictly less, because the outline shrinks and the holes grow, and both take area from the
  // mesh. The next check bounds that loss by twice the estimated strip.
  EXPECT_LT(meshArea, area);
  EXPECT_NEAR(meshArea, area, 2 * inset + 1e-9) << GetParam();
  EXPECT_TRUE(geomtest::AllClockwise(*mesh));
  EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
  for (int index : mesh->triangles) {
    ASSERT_GE(index, 0);
    ASSERT_LT(size_t(index), mesh->vertices.size());
  }
}

// The self-crossing custom.dat is kept out of this list because it yields no mesh. It has its own
// test below.
INSTANTIATE_TEST_SUITE_P(Polygons, FixtureTriangulation,
                         ::testing::Values("dude.dat", "test.dat", "polygon_test_01.dat"));

TEST(FixtureTriangulationHoles, DudeHasTwoHolesAndAllPointsBecomeVertices) {
  auto polygon = geomtest::ReadPolygonFile(geomtest::FixturePath("dude.dat"));
  ASSERT_EQ(polygon->holesList->size(), 2u);
  size_t points = polygon->pointsList->size();
  for (const auto& hole : *polygon->holesList) points += hole->pointsList->size();
  auto mesh = PolygonTriangulator2D::Triangulate(*polygon, {1, 1}, {0, 0}, Mode::Advanced);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->vertices.size(), points);
  // The count is n + 2h - 2 for n points and h holes. Four corners around a four-point hole, for
  // example, need 8 + 2 - 2 = 8 triangles.
  EXPECT_EQ(geomtest::TriangleCount(*mesh), points + 2 * 2 - 2);
}

TEST(FixtureTriangulationRefusal, SelfCrossingOutlineGivesNoMeshAndAnError) {
  auto polygon = geomtest::ReadPolygonFile(geomtest::FixturePath("custom.dat"));
  // Shows that the file was really read, so the null mesh below comes from the shape and not from
  // an empty polygon.
  ASSERT_EQ(polygon->pointsList->size(), 7u);
  engine::LogCapture log;
  auto mesh = PolygonTriangulator2D::Triangulate(*polygon, {1, 1}, {0, 0}, Mode::Advanced);
  EXPECT_EQ(mesh, nullptr);
  // Checked before the legacy call, so the count covers the advanced mode alone.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Plexal: Triangulation failed"));
  // The legacy clipper survives it too, with whatever ears it found.
  auto legacy = PolygonTriangulator2D::Triangulate(*polygon, {1, 1}, {0, 0}, Mode::Legacy);
  ASSERT_TRUE(legacy);
  EXPECT_EQ(legacy->triangles.size() % 3, 0u);
}

}  // namespace
