// Max2DMesh: thick line sections, their texture layout, scale compensation and export.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/Max2DMesh.h"

namespace {

constexpr float kT = 0.33333334f, kTT = 0.6666666f;

struct Corner {
  float x, y, u, v;
};

TEST(Max2DMeshCreateLine, SectionsVerticesAndTextureCoordinates) {
  geomtest::DetachedObject object("line");
  const Pair2D pair(Vector2D::New(0, 0), Vector2D::New(6, 0));
  const Mesh2DTriangle mesh = Max2DMesh::CreateLine(pair, object->transform(), 6, 0.25f);  // w = 1
  // Direction from B to A is -x, so the side of theta + pi/2 (v = 1) is -y.
  const Corner expected[18] = {
      // body
      {6, -1, kT, 1}, {0, -1, kTT, 1}, {0, 1, kTT, 0}, {0, 1, kTT, 0}, {6, 1, kT, 0}, {6, -1, kT, 1},
      // end past A
      {0, -1, kT, 1}, {-1, -1, 0, 1}, {-1, 1, 0, 0}, {-1, 1, 0, 0}, {0, 1, kT, 0}, {0, -1, kT, 1},
      // end past B
      {7, -1, 0, 1}, {6, -1, kT, 1}, {6, 1, kT, 0}, {6, 1, kT, 0}, {7, 1, 0, 0}, {7, -1, 0, 1},
  };
  ASSERT_EQ(mesh.vertices.size(), 18u);
  ASSERT_EQ(mesh.uv.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    EXPECT_NEAR(mesh.vertices[i].x, expected[i].x, 1e-5) << i;
    EXPECT_NEAR(mesh.vertices[i].y, expected[i].y, 1e-5) << i;
    EXPECT_EQ(mesh.vertices[i].z, 0.25f) << i;
    EXPECT_EQ(mesh.uv[i].x, expected[i].u) << i;
    EXPECT_EQ(mesh.uv[i].y, expected[i].v) << i;
  }
}

TEST(Max2DMeshCreateLine, OffsetsCompensateTheLocalScale) {
  geomtest::DetachedObject object("scaled");
  object->transform().SetLocalScale({2, 1, 1});
  const float width = 6;  // w = 1
  struct Case {
    const char* name;
    Pair2D pair;
    double sideX, sideY;  // offset of A1 from A in local units
  };
  const Case cases[] = {
      {"vertical", Pair2D(Vector2D::New(0, 0), Vector2D::New(0, 5)), 0.5, 0},   // w / 2 in local x
      {"horizontal", Pair2D(Vector2D::New(0, 0), Vector2D::New(5, 0)), 0, -1},  // w in local y
  };
  for (const Case& c : cases) {
    const Mesh2DTriangle mesh = Max2DMesh::CreateLine(c.pair, object->transform(), width, 0);
    const engine::Vec3 a1 = mesh.vertices[6];  // first corner of the end past A is A1
    EXPECT_NEAR(std::abs(a1.x), c.sideX, 1e-6) << c.name;
    EXPECT_NEAR(a1.y, c.sideY, 1e-6) << c.name;
    // In world space both strokes are 2w wide.
    const engine::Vec3 worldA1 = object->transform().PointToWorld(mesh.vertices[6]);
    const engine::Vec3 worldA2 = object->transform().PointToWorld(mesh.vertices[10]);
    EXPECT_NEAR(engine::Vec3::Distance(worldA1, worldA2), 2.0, 1e-5) << c.name;
  }
}

TEST(Max2DMeshExport, ConcatenatesInOrderAndIndexesEveryVertexOnce) {
  geomtest::DetachedObject object("line");
  const Mesh2DTriangle first =
      Max2DMesh::CreateLine(Pair2D(Vector2D::New(0, 0), Vector2D::New(1, 0)), object->transform(), 1, 0);
  const Mesh2DTriangle second =
      Max2DMesh::CreateLine(Pair2D(Vector2D::New(5, 5), Vector2D::New(5, 9)), object->transform(), 1, 0);
  auto mesh = Max2DMesh::ExportMesh({first, second});
  ASSERT_EQ(mesh->vertices.size(), 36u);
  ASSERT_EQ(mesh->uv.size(), 36u);
  ASSERT_EQ(mesh->triangles.size(), 36u);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(mesh->triangles[i], i);
  EXPECT_EQ(mesh->vertices[18].x, second.vertices[0].x);
  EXPECT_EQ(mesh->uv[35].x, second.uv[17].x);

  auto empty = Max2DMesh::ExportMesh({});
  EXPECT_TRUE(empty->vertices.empty());
  EXPECT_TRUE(empty->triangles.empty());
}

// The frame's mesh queue is global: empty before and after each test.
class Max2DMeshDraw : public ::testing::Test {
 protected:
  void SetUp() override { engine::Graphics::ClearQueuedMeshes(); }
  void TearDown() override { engine::Graphics::ClearQueuedMeshes(); }
};

TEST_F(Max2DMeshDraw, QueuesWithTheIdentityTransformAndSkipsMissingMeshes) {
  auto mesh = std::make_shared<engine::Mesh>();
  auto material = engine::Material::Create("flat colour");
  Max2DMesh::Draw(nullptr, material);
  Max2DMesh::Draw(mesh, nullptr);
  Max2DMesh::Draw(mesh, material);
  const auto queued = engine::Graphics::QueuedForThisFrame();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].mesh.get(), mesh.get());
  EXPECT_EQ(queued[0].layer, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(queued[0].matrix.m[i], engine::Mat4::Identity().m[i]);
}

}  // namespace
