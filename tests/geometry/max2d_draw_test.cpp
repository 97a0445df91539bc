// Max2D immediate-mode drawing into a target, the shared materials, and meshes made on
// objects.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "geometry/GeometryTestHelpers.h"
#include "geometry/Max2D.h"
#include "geometry/PolygonTriangulator2D.h"

namespace {

using engine::Rgba8;

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

// A 16 x 16 target showing world units 0..16 one pixel each, and a picture whose four
// pixels mark its corners: red at texture (0, 0), green at (1, 0), blue at (0, 1).
struct DrawFixture : ::testing::Test {
  // Built anew for each test. Untouched pixels are expected to read as kClear without a Fill, so
  // the tests rely on a new texture starting out transparent.
  engine::Texture target{16, 16};
  std::shared_ptr<engine::Texture> picture = std::make_shared<engine::Texture>(2, 2);
  std::shared_ptr<engine::Material> material;

  void SetUp() override {
    // Point filtering keeps the four colours unmixed; blended texels would fail the exact
    // comparisons in Same.
    picture->filterMode = engine::FilterMode::Point;
    picture->SetTexel(0, 0, kRed);
    picture->SetTexel(1, 0, kGreen);
    picture->SetTexel(0, 1, kBlue);
    picture->SetTexel(1, 1, kWhite);
    picture->Apply();
    material = engine::Material::Create("sprite", picture);
  }

  // Runs `draw` with the target set up for immediate drawing.
  template <class F>
  void Draw(F draw) {
    // Pixel (x, y) covers x to x + 1, so a shape from 4 to 12 fills columns 4 to 11. The scope
    // ends with this function, so At reads the target only after it has closed.
    engine::ImmediateDraw::TargetScope scope(target, engine::Mat4::Ortho(0, 16, 0, 16, -10, 100),
                                             engine::Mat4::Identity(), {0, 0, 16, 16});
    draw();
  }
  Rgba8 At(int x, int y) const { return target.GetTexel(x, y); }
};

// Alpha counts too, and there is no tolerance.
bool Same(Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(DrawFixture, UprightImageCoversItsRectangleWithTheTextureUpright) {
  // Covers x 4..12 and y 6..10, so each texel fills 4 x 2 pixels. The two clear checks lie one
  // pixel outside the left and bottom edges.
  Draw([&] { Max2D::DrawImage(*material, {8, 8}, {4, 2}, 0, 0); });
  EXPECT_TRUE(Same(At(5, 7), kRed));    // lower left: pos - size
  EXPECT_TRUE(Same(At(10, 7), kGreen)); // lower right
  EXPECT_TRUE(Same(At(5, 9), kBlue));   // upper left
  EXPECT_TRUE(Same(At(10, 9), kWhite));
  EXPECT_TRUE(Same(At(3, 8), kClear));  // outside the half-extents
  EXPECT_TRUE(Same(At(8, 5), kClear));
}

TEST_F(DrawFixture, TurnedImagePutsTextureOriginAtTheTurnedCorner) {
  // Turned 90 degrees: texture (0, 0) at (pos.x + size.y, pos.y - size.x) = (10, 4).
  Draw([&] { Max2D::DrawImage(*material, {8, 8}, {4, 2}, 90, 0); });
  // The turned picture covers x 6..10 and y 4..12, with texture x running up and texture y running
  // left. Pixel (11, 8) would be covered if the picture were upright, so finding it clear proves
  // the turn.
  EXPECT_TRUE(Same(At(9, 4), kRed));
  EXPECT_TRUE(Same(At(9, 11), kGreen));
  EXPECT_TRUE(Same(At(6, 4), kBlue));
  EXPECT_TRUE(Same(At(11, 8), kClear));
}

TEST_F(DrawFixture, ImagesInATransformsSpaceWithScale) {
  geomtest::DetachedObject object("camera");
  object->transform().SetLocalPosition({4, 4, 0});
  const Vector2D scale(2, 1);
  // Centre (2, 2) * scale = (4, 2), half-extents (1, 1) * scale = (2, 1), moved by (4, 4).
  Draw([&] { Max2D::DrawImage(object->transform(), *material, {2, 2}, {1, 1}, 0, 0, &scale); });
  // The rectangle is x 6..10, y 5..7, so column 10 is the first one past its right edge.
  EXPECT_TRUE(Same(At(6, 5), kRed));
  EXPECT_TRUE(Same(At(9, 6), kWhite));
  EXPECT_TRUE(Same(At(10, 6), kClear));

  // Wipes the first picture so that the second call is judged alone. Without a scale, its centre
  // is (4, 4) and it covers 2..6 both ways.
  target.Fill(kClear);
  Draw([&] { Max2D::DrawImage(object->transform(), *material, Vector2D(0, 0), Vector2D(2, 2), 0); });
  EXPECT_TRUE(Same(At(2, 2), kRed));
  EXPECT_TRUE(Same(At(5, 5), kWhite));
}

TEST_F(DrawFixture, MeshesAreScaledCarriedAndOffsetAndAMissingMeshDrawsNothing) {
  geomtest::DetachedObject object("camera");
  object->transform().SetLocalPosition({1, 0, 0});
  engine::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  mesh.triangles = {0, 1, 2, 0, 2, 3, 0, 1, 99};  // the last triangle is broken and skipped
  auto flat = engine::Material::Create("flat colour");
  const Vector2D scale(2, 3), offset(4, 0);
  // (0..2, 0..2) scaled to (0..4, 0..6), moved by the transform to x 1..5, then offset to 5..9.
  Draw([&] {
    // The offset is added unscaled: multiplied by the scale it would be 8, the square would start
    // at x 9, and pixel (5, 0) would stay clear.
    Max2D::DrawMesh(*flat, &mesh, object->transform(), offset, 0, &scale);
    Max2D::DrawMesh(*flat, nullptr, object->transform(), offset, 0, &scale);
  });
  EXPECT_TRUE(Same(At(5, 0), kWhite));
  EXPECT_TRUE(Same(At(8, 5), kWhite));
  // These three pixels touch the left, right and top edges from outside, so an error of one unit
  // in scale, position or offset shows up.
  EXPECT_TRUE(Same(At(4, 3), kClear));
  EXPECT_TRUE(Same(At(9, 3), kClear));
  EXPECT_TRUE(Same(At(6, 6), kClear));
}

TEST(Max2DCheck, CreatesTheSharedMaterialsOnce) {
  Max2D::Check();
  ASSERT_TRUE(Max2D::lineMaterial);
  EXPECT_EQ(Max2D::lineMaterial, Max2D::lineNewMaterial);
  ASSERT_TRUE(Max2D::lineLegacyMaterial);
  EXPECT_NE(Max2D::lineLegacyMaterial, Max2D::lineNewMaterial);
  EXPECT_EQ(Max2D::lineNewMaterial->shader, "tinted lines");
  ASSERT_TRUE(Max2D::defaultMaterial);
  EXPECT_EQ(Max2D::defaultMaterial->shader, "flat colour");
  // Earlier tests may already have made the materials, so only identity across the second call is
  // compared, not that the first call created them.
  const auto before = Max2D::lineNewMaterial;
  Max2D::Check();
  EXPECT_EQ(Max2D::lineNewMaterial, before);
}

TEST(Polygon2DCreateMeshOnObject, GivesTheObjectAMeshOrDestroysIt) {
  engine::Engine engine;
  engine::SceneObject* piece = engine::CreateObject("piece");
  auto mesh = geomtest::Square(0, 0, 2)->CreateMesh(*piece, {1, 1}, {0, 0}, PolygonTriangulation::Advanced);
  ASSERT_TRUE(mesh);
  ASSERT_NE(piece->Get<engine::MeshRenderer>(), nullptr);
  ASSERT_NE(piece->Get<engine::MeshFilter>(), nullptr);
  EXPECT_EQ(piece->Get<engine::MeshFilter>()->mesh.get(), mesh.get());

  engine::SceneObject* crumb = engine::CreateObject("crumb");
  const engine::Ref<engine::SceneObject> crumbHandle(crumb);  // readable after destruction
  engine::LogCapture log;
  // A square of side 0.01 is too small to get a mesh. The object has its MeshFilter all the same,
  // and can still be read here because its destruction waits for the next frame.
  EXPECT_EQ(geomtest::Square(0, 0, 0.01)->CreateMesh(*crumb, {1, 1}, {0, 0}, PolygonTriangulation::Advanced), nullptr);
  EXPECT_NE(crumb->Get<engine::MeshFilter>(), nullptr);
  // Carries out the pending destruction. From here on `crumb` must not be dereferenced; only the
  // handle can tell that the object is gone.
  engine.Frame();
  EXPECT_FALSE(crumbHandle);
  EXPECT_TRUE(piece->alive());
}

}  // namespace
