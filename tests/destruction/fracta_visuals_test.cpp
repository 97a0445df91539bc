#include <gtest/gtest.h>

#include <algorithm>

#include "destruction/FractaVisuals.h"
#include "destruction/FractaVisualsMesh.h"
#include "destruction/Mesh2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayers.h"
#include "geometry/Polygon2D.h"

using namespace engine;

namespace {

class FractaVisualsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCircleCount_ = Polygon2D::defaultCircleVerticesCount;
    for (const auto& l : SortingLayers::All()) savedSortingLayers_.push_back(l.name);
    engine_ = std::make_unique<Engine>();
    holder_ = CreateObject("Controller");
    visuals_.Initialize();
  }
  void TearDown() override {
    Graphics::ClearQueuedMeshes();
    engine_.reset();
    // Kit-wide and engine-wide settings: later tests expect their own.
    Polygon2D::defaultCircleVerticesCount = savedCircleCount_;
    SortingLayers::SetOrder(savedSortingLayers_);
  }
  static PointListPtr Points(std::initializer_list<Vec2> pts) {
    auto list = std::make_shared<PointList>();
    for (Vec2 p : pts) list->push_back(std::make_shared<Vector2D>(p));
    return list;
  }
  static void ExpectDepth(const Mesh& mesh, float z) {
    for (const Vec3& v : mesh.vertices) ASSERT_FLOAT_EQ(v.z, z);
  }
  std::unique_ptr<Engine> engine_;
  SceneObject* holder_ = nullptr;
  FractaVisuals visuals_;
  int savedCircleCount_ = 0;
  std::vector<std::string> savedSortingLayers_;
};

TEST_F(FractaVisualsTest, PreviewsOutlineEachEdgeInFrontOfTheScene) {
  visuals_.zPosition = 0;
  // A straight cut previews its rectangle: four segments of 18 vertices per mesh.
  visuals_.GenerateLinearCutMesh(std::make_shared<Pair2D>(Vec2{-2, 0}, Vec2{3, 1}), 0.25f, holder_->transform());
  ASSERT_TRUE(visuals_.mesh && visuals_.meshBorder);
  EXPECT_EQ(visuals_.mesh->vertices.size(), 4u * 18u);
  EXPECT_EQ(visuals_.meshBorder->vertices.size(), 4u * 18u);
  // The main line sits nearer the camera (smaller z) than its border, both before z = 0.
  ExpectDepth(*visuals_.meshBorder, -0.001f);
  ExpectDepth(*visuals_.mesh, -0.002f);

  // A free-hand stroke of n points previews 2n segments when every corner's offset lines
  // meet (the stroke's wrap-around corners included): five points round a circle.
  auto stroke = Points({{2, 0}, {0.618f, 1.902f}, {-1.618f, 1.176f}, {-1.618f, -1.176f}, {0.618f, -1.902f}});
  visuals_.GenerateComplexCutMesh(stroke, 0.25f, holder_->transform());
  EXPECT_EQ(visuals_.mesh->vertices.size(), 2u * 5u * 18u);

  // A pentagon previews five strokes, whatever the kit-wide circle vertex count.
  Polygon2D::defaultCircleVerticesCount = 7;
  auto pentagon = Polygon2D::Create(Polygon2D::PolygonType::Pentagon, 5);
  visuals_.GenerateComplexMesh(*pentagon->pointsList, holder_->transform());
  EXPECT_EQ(visuals_.mesh->vertices.size(), 5u * 18u);
}

TEST_F(FractaVisualsTest, PreviewSizesFollowTheVisualScaleAndTheBorderIsWider) {
  // A click without a drag previews the small square cut; every size in it scales with
  // visualScale, so its extent doubles with the scale.
  const auto width = [](const Mesh& m) {
    float lo = m.vertices.front().x, hi = lo;
    for (const Vec3& v : m.vertices) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    return hi - lo;
  };
  float mainAt1 = 0;
  for (float scale : {1.0f, 2.0f}) {
    visuals_.visualScale = scale;
    visuals_.GenerateLinearCutMesh(std::make_shared<Pair2D>(Vec2{0, 0}, Vec2{0, 0}), 0.25f, holder_->transform());
    const float main = width(*visuals_.mesh);
    EXPECT_GT(width(*visuals_.meshBorder), main + 0.1f * scale) << "the border shows on both sides";
    if (scale == 1) mainAt1 = main;
    else EXPECT_NEAR(main, 2 * mainAt1, 1e-4f);
  }
}

TEST_F(FractaVisualsTest, PolygonStrokesLeaveAGapAtEveryCorner) {
  // A square of side 4: with minVertexDistance 1 and vertexSpace 0.25 every stroke's body
  // runs 0.25 short of each corner, so it is 3.5 long.
  auto square = Points({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
  auto mesh = FractaVisualsMesh::GenerateComplexMesh(*square, holder_->transform(), 1, 1, 0, 1, 1, 0.25f);
  ASSERT_EQ(mesh->vertices.size(), 4u * 18u);
  // Along the bottom edge's stroke, no vertex of its body section reaches a corner.
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < 18; ++i) {
    if (mesh->uv[i].x < 0.3f || mesh->uv[i].x > 0.7f) continue;  // end sections
    minX = std::min(minX, mesh->vertices[i].x);
    maxX = std::max(maxX, mesh->vertices[i].x);
  }
  EXPECT_NEAR(maxX - minX, 3.5f, 1e-4);
}

TEST_F(FractaVisualsTest, DrawQueuesBorderAndLineOrTheLegacyLineAlone) {
  visuals_.destructionColor = Color::Red();
  visuals_.GenerateLinearCutMesh(std::make_shared<Pair2D>(Vec2{0, 0}, Vec2{1, 0}), 0.25f, holder_->transform());
  struct Case {
    bool border;
    Max2DMesh::LineType type;
    size_t queued;
  };
  for (Case c : {Case{true, Max2DMesh::LineType::Default, 2}, Case{false, Max2DMesh::LineType::Default, 1},
                 Case{true, Max2DMesh::LineType::Legacy, 1}}) {
    Graphics::ClearQueuedMeshes();
    visuals_.lineMaterialBorder->emissionColor = Color::White();  // Draw paints it black
    visuals_.lineBorder = c.border;
    visuals_.lineType = c.type;
    visuals_.Draw();
    auto queued = Graphics::QueuedForThisFrame();
    ASSERT_EQ(queued.size(), c.queued);
    const QueuedMesh& line = queued.back();
    EXPECT_EQ(line.mesh, visuals_.mesh);
    EXPECT_EQ(line.material->emissionColor, Color::Red());
    if (c.type == Max2DMesh::LineType::Legacy) {
      EXPECT_EQ(line.material, visuals_.lineLegacyMaterial);
    }
    if (c.queued == 2) {
      EXPECT_EQ(queued[0].mesh, visuals_.meshBorder);
      EXPECT_EQ(queued[0].material->emissionColor, Color::Black());
    }
  }
}

TEST_F(FractaVisualsTest, Mesh2DFillsTheColliderOutlineUnlessDoubled) {
  auto material = Material::Create("sprite");
  SceneObject* one = CreateObject("One");
  one->Add<BoxCollider>()->size = {2, 1};
  auto* m = one->Add<Mesh2D>();
  m->material = material;
  m->sortingOrder = 3;
  // The name is applied first, then the id, which decides.
  SortingLayers::SetOrder({"Default", "Back", "Front"});
  m->sortingLayerName = "Back";
  m->sortingLayerID = SortingLayers::NameToID("Front");
  SceneObject* two = CreateObject("Two");
  two->Add<BoxCollider>();
  two->Add<Mesh2D>();
  two->Add<Mesh2D>();
  engine_->Frame();
  auto* renderer = one->Get<MeshRenderer>();
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->material, material);
  EXPECT_EQ(renderer->sortingOrder, 3);
  EXPECT_EQ(renderer->sortingLayerName(), "Front");
  ASSERT_TRUE(one->Get<MeshFilter>() && one->Get<MeshFilter>()->mesh);
  EXPECT_FALSE(one->Get<MeshFilter>()->mesh->Empty());
  EXPECT_FALSE(two->Get<MeshRenderer>());
}

}  // namespace
