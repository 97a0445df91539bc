// Materials and shaders: the shader data files, the erase and stamp rules, tints, and
// reading the active target back.
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render_test_helpers.h"

using namespace engine;
using namespace engine::test;

namespace {

constexpr Rgba8 kMaterialBlue{0, 0, 255, 255};
constexpr Rgba8 kMaterialClear{0, 0, 0, 0};

// An axis-aligned rectangle mesh at depth z (world units).
Ref<Mesh> RectMesh(float x0, float y0, float x1, float y1, float z = 0) {
  auto m = std::make_shared<Mesh>();
  // The corners go counter-clockwise from (x0, y0), with uv to match, and the two triangles share
  // the diagonal from corner 0 to corner 2. The bounds are worked out from the vertices, so that
  // call has to follow them.
  m->vertices = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->triangles = {0, 1, 2, 0, 2, 3};
  m->RecalculateBounds();
  return Ref<Mesh>(m);
}

TEST(ShaderData, TheNeededShadersAreDescribedByTheirFiles) {
  struct Case {
    const char* name;
    BlendMode blend;
    bool texture;
    ShaderTint tint;
  } cases[] = {
      {"sprite", BlendMode::Alpha, true, ShaderTint::Color},
      {"Shardline/RemoveShader", BlendMode::Erase, false, ShaderTint::None},
      {"Shardline/ModifierShader", BlendMode::StampKeepAlpha, true, ShaderTint::Color},
      {"tinted lines", BlendMode::Alpha, true, ShaderTint::Emission},
      {"flat colour", BlendMode::Alpha, false, ShaderTint::Color},
      {"additive particles", BlendMode::Additive, true, ShaderTint::Color},
  };
  for (const Case& c : cases) {
    auto s = Shader::Find(c.name);
    // A null result must stop the test here, because the checks below read through the pointer.
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->blend, c.blend) << c.name;
    EXPECT_EQ(s->usesTexture, c.texture) << c.name;
    EXPECT_EQ(s->tint, c.tint) << c.name;
  }
}

TEST(ShaderData, UnknownShaderIsReportedOnceAndDrawsAsTheDefault) {
  LogCapture log;
  EXPECT_EQ(Shader::Find("No/Such"), nullptr);
  // The second lookup returns null again but adds no error, so the count stays at 1. A shader
  // asked for every frame does not flood the log.
  EXPECT_EQ(Shader::Find("No/Such"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  Material m("No/Such");
  // A material with an unknown shader still has usable rules, alpha blending with a texture, the
  // same as the "sprite" row of the table above.
  EXPECT_EQ(m.shaderRules().blend, BlendMode::Alpha);
  EXPECT_TRUE(m.shaderRules().usesTexture);
}

TEST(MaterialTint, EachShaderTintsItsOwnWay) {
  // Only red differs from 1, so red alone tells whether the vertex colour was multiplied in.
  Color vertex{0.5f, 1, 1, 1};
  struct Case {
    const char* shader;
    Color want;
  } cases[] = {
      {"sprite", {0.5f * 0.2f, 0.4f, 0.6f, 0.8f}},            // vertex × colour
      {"tinted lines", {0.5f * 0.1f, 0.3f, 0.5f, 0.8f}},  // emission rgb, colour alpha
      {"Shardline/RemoveShader", {1, 1, 1, 1}},                         // neither vertex colour nor tint
  };
  for (const Case& c : cases) {
    Material m(c.shader);
    m.color = {0.2f, 0.4f, 0.6f, 0.8f};
    // The emission differs from the colour in each channel, which shows where a value came from.
    // For "tinted lines" red is 0.5 * 0.1 = 0.05, while alpha is the colour's 0.8 and not the
    // emission's 1.
    m.emissionColor = {0.1f, 0.3f, 0.5f, 1};
    Color got = m.VertexColor(vertex);
    EXPECT_NEAR(got.r, c.want.r, 1e-6f) << c.shader;
    EXPECT_NEAR(got.g, c.want.g, 1e-6f) << c.shader;
    EXPECT_NEAR(got.b, c.want.b, 1e-6f) << c.shader;
    EXPECT_NEAR(got.a, c.want.a, 1e-6f) << c.shader;
  }
}

TEST(MaterialRecord, LoadsFromDataAndClonesIndependently) {
  auto tmp = std::filesystem::path(::testing::TempDir()) / "render_material_record.json";
  std::ofstream(tmp) << R"({"type": "Material", "shader": "flat colour", "color": "#FF000080",
                            "mainTextureOffset": [0.25, 0], "mainTextureScale": [2, 2]})";
  Ref<Material> m = Assets::Load<Material>(tmp.string());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader, "flat colour");
  // The last two digits of #FF000080 are the alpha: hexadecimal 80 is 128, so about 0.502.
  EXPECT_NEAR(m->color.a, 128 / 255.0f, 1e-3f);
  // The scale is applied before the offset: 0.5 * 2 + 0.25 = 1.25 in x and 0.5 * 2 + 0 = 1 in y.
  // The other order would give 1.5 in x.
  EXPECT_EQ(m->TransformUv({0.5f, 0.5f}), (Vec2{1.25f, 1.0f}));
  auto copy = m->Clone();
  copy->color = Color::Green();
  // Green has no red, so a red still at 1 shows that the clone does not share its colour with the
  // original.
  EXPECT_NEAR(m->color.r, 1.0f, 1e-6f);
  std::filesystem::remove(tmp);
}

class MaterialDrawTest : public RenderTest {
 protected:
  // 20 x 20 texels over 2 x 2 units (world -1..1).
  Camera* Cam(Color clear) { return AddCamera("Cam", {0, 0, -10}, 20, 20, 1, clear); }
};

TEST_F(MaterialDrawTest, RemoveShaderMakesEveryCoveredTexelFullyTransparent) {
  Camera* cam = Cam(Color::Blue());
  auto erase = Material::Create("Shardline/RemoveShader");
  erase->color = {1, 0, 0, 0.1f};  // whatever the material says, covered texels are cleared
  // The rectangle spans x from -1 to 0 over the full height, which at 10 texels a unit is columns
  // 0 to 9 of 20 rows: 200 of the 400 texels.
  Graphics::DrawMesh(RectMesh(-1, -1, 0, 1), Mat4::Identity(), Ref<Material>(erase));
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  // kMaterialClear is zero in all four channels, so the colour must be gone too and not just the
  // alpha.
  EXPECT_EQ(Count(t, [](Rgba8 c) { return c == kMaterialClear; }), 200);
  EXPECT_EQ(Count(t, [](Rgba8 c) { return c == kMaterialBlue; }), 200);
  EXPECT_EQ(At(t, 9, 5), kMaterialClear);
  EXPECT_EQ(At(t, 10, 5), kMaterialBlue);
  // Queued meshes last one frame.
  engine_->Frame();
  // With nothing queued for the second frame, the camera's clear fills the whole target again, 20
  // * 20 = 400 texels.
  EXPECT_EQ(Count(*cam->targetTexture, [](Rgba8 c) { return c == kMaterialBlue; }), 400);
}

TEST_F(MaterialDrawTest, ModifierShaderNeverPaintsOntoTransparentTexels) {
  Camera* cam = Cam(Color::Clear());
  // Right half: opaque blue at the top, half-transparent blue at the bottom; left half empty.
  auto opaque = AddSprite("Opaque", SolidSprite(10, 10, kMaterialBlue), {0.5f, 0.5f, 0});
  auto faint = AddSprite("Faint", SolidSprite(10, 10, kMaterialBlue), {0.5f, -0.5f, 0});
  faint->color = {1, 1, 1, 0.5f};
  (void)opaque;
  auto stamp = Material::Create("Shardline/ModifierShader", Ref<Texture>(Solid(4, 4, {255, 0, 0, 255})));
  // The stamp covers the whole target, empty left half included, so whatever stays clear there is
  // the blend rule's doing and not the mesh's shape.
  Graphics::DrawMesh(RectMesh(-1, -1, 1, 1), Mat4::Identity(), Ref<Material>(stamp));
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  EXPECT_EQ(Count(t, [](Rgba8 c) { return c == kMaterialClear; }), 200);  // left half untouched
  EXPECT_EQ(At(t, 15, 15), (Rgba8{255, 0, 0, 255}));
  // The faint sprite left an alpha of 0.5 * 255, rounded to 128. The opaque red stamp replaces the
  // blue completely and still does not raise that alpha.
  EXPECT_EQ(At(t, 15, 5).a, 128);  // alpha kept
  EXPECT_EQ(At(t, 15, 5).r, 255);
  EXPECT_EQ(At(t, 15, 5).b, 0);
}

TEST_F(MaterialDrawTest, ReadBackEqualsWhatWasDrawn) {
  Camera* cam = Cam(Color::Clear());
  // Rotation, an off-centre place and partial alpha give slanted edges and blended texels, so a
  // copy that shifts, flips or rounds would not compare equal.
  auto s = AddSprite("S", SolidSprite(10, 5, {10, 200, 30, 255}), {0.3f, -0.2f, 0});
  s->color = {1, 1, 1, 0.7f};
  s->transform().SetRotation(Quat::FromZDegrees(30));
  auto whole = std::make_shared<Texture>(20, 20);
  auto part = std::make_shared<Texture>(8, 8, Rgba8{1, 2, 3, 4});
  Texture* activeDuring = nullptr;
  auto* hook = cam->object().Add<AfterRenderHook>();
  // The copies are made inside the hook because a target is active only while the camera renders.
  // After the frame the same call just logs an error, as the end of this test checks.
  hook->fn = [&](Camera&) {
    activeDuring = Graphics::activeTarget();
    Graphics::CopyFromTarget(*whole, {0, 0, 20, 20}, 0, 0);
    Graphics::CopyFromTarget(*part, {10, 10, 4, 4}, 2, 3);  // a corner of the target, into the middle
  };
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  EXPECT_EQ(activeDuring, &t);
  EXPECT_EQ(whole->GetTexels(), t.GetTexels());
  // Two blank pictures would be equal as well, so this makes sure that something was drawn.
  EXPECT_GT(Count(t, [](Rgba8 c) { return c.a > 0; }), 20);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The 4 x 4 block taken from (10, 10) lands at (2, 3), filling columns 2 to 5 and rows 3 to
      // 6. Texel (3, 5) of `part` comes from (11, 12) of the target, and texels outside the block
      // keep their {1, 2, 3, 4}.
      bool copied = x >= 2 && x < 6 && y >= 3 && y < 7;
      EXPECT_EQ(part->GetTexel(x, y), copied ? t.GetTexel(x - 2 + 10, y - 3 + 10) : (Rgba8{1, 2, 3, 4}));
    }
  // Outside a render nothing is active.
  LogCapture log;
  Graphics::CopyFromTarget(*whole, {0, 0, 1, 1}, 0, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
