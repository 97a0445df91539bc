// Sprites: where a transformed sprite lands, the bottom-left pixel convention from texture
// to target to screenshot, flipping, and pictures loaded as sprite assets.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/SpriteImport.h"
#include "engine/render_test_helpers.h"

using namespace engine;
using namespace engine::test;

namespace {

constexpr Rgba8 kSpriteRed{255, 0, 0, 255};
constexpr Rgba8 kSpriteGreen{0, 255, 0, 255};

// 20 x 10 texels: left half green, right half red.
Ref<Sprite> HalfAndHalf() {
  auto t = std::make_shared<Texture>(20, 10, kSpriteGreen);
  t->filterMode = FilterMode::Point;
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) t->SetTexel(x, y, kSpriteRed);
  return Ref<Sprite>(Sprite::Create(Ref<Texture>(t), {0, 0, 20, 10}, {0.5f, 0.5f}, 10));
}

class SpriteTest : public RenderTest {};

TEST_F(SpriteTest, RotatedAndScaledSpriteLandsWhereItsTransformSays) {
  // 100 x 100 texels over 10 x 10 units: pixel = (world + 5) * 10.
  Camera* cam = AddCamera("Cam", {0, 0, -10}, 100, 100, 5);
  SpriteRenderer* r = AddSprite("S", HalfAndHalf(), {1, 2, 0});
  r->transform().SetRotation(Quat::FromZDegrees(90));
  r->transform().SetLocalScale({2, 1, 1});
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  // 2 x 1 units scaled by (2, 1) and turned a quarter counter-clockwise: 1 wide and 4 high
  // around (1, 2), so x 0.5..1.5 and y 0..4; the sprite's right (red) half now points up.
  EXPECT_EQ(Box(t, Opaque), (std::array<int, 4>{55, 50, 65, 90}));
  EXPECT_EQ(Box(t, [](Rgba8 c) { return c == kSpriteRed; }), (std::array<int, 4>{55, 70, 65, 90}));
  EXPECT_EQ(Box(t, [](Rgba8 c) { return c == kSpriteGreen; }), (std::array<int, 4>{55, 50, 65, 70}));
  // The renderer's bounds agree with the drawing.
  Bounds b = r->bounds();
  EXPECT_NEAR(b.min().x, 0.5f, 1e-5f);
  EXPECT_NEAR(b.max().y, 4.0f, 1e-5f);
}

TEST_F(SpriteTest, FlipMirrorsAboutThePivot) {
  Camera* cam = AddCamera("Cam", {0, 0, -10}, 100, 100, 5);
  SpriteRenderer* r = AddSprite("S", HalfAndHalf(), {0, 0, 0});
  r->flipX = true;
  engine_->Frame();
  EXPECT_EQ(Box(*cam->targetTexture, [](Rgba8 c) { return c == kSpriteRed; }), (std::array<int, 4>{40, 45, 50, 55}));
}

TEST_F(SpriteTest, PixelZeroZeroIsBottomLeftInTexturesTargetsAndScreenshots) {
  // A 4 x 4 picture whose bottom-left texel alone is red, drawn over the whole 64 x 64 screen.
  auto tex = Solid(4, 4, kSpriteGreen);
  tex->SetTexel(0, 0, kSpriteRed);
  SceneObject* camObj = CreateObject("Main");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->Add<Camera>();
  cam->halfHeight = 2;  // 4 x 4 units on 64 x 64 pixels
  AddSprite("S", Ref<Sprite>(Sprite::Create(Ref<Texture>(tex), {0, 0, 4, 4}, {0.5f, 0.5f}, 1)), {0, 0, 0});
  engine_->Frame();
  const Texture& screen = module_->screen();
  EXPECT_EQ(At(screen, 0, 0), kSpriteRed);
  EXPECT_EQ(At(screen, 15, 15), kSpriteRed);
  EXPECT_EQ(At(screen, 16, 0), kSpriteGreen);
  EXPECT_EQ(At(screen, 0, 63), kSpriteGreen);

  // In the PNG file the first row is the top, so the red corner is in the last row.
  std::string path = (std::filesystem::path(::testing::TempDir()) / "render_bottom_left.png").string();
  ASSERT_TRUE(module_->SaveScreenshot(path));
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  auto pixel = [&](int x, int row) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + row * s->pitch + x * 4;
    return Rgba8{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 63), kSpriteRed);
  EXPECT_EQ(pixel(0, 0), kSpriteGreen);
  SDL_FreeSurface(s);
  std::filesystem::remove(path);
}

TEST(SpriteCreate, RepairsBadArgumentsWithAnError) {
  auto tex = std::make_shared<Texture>(8, 4);
  struct Case {
    Rect rect;
    float ppu;
    Rect wantRect;
    float wantPpu;
    bool error;
  } cases[] = {
      {{0, 0, 8, 4}, 100, {0, 0, 8, 4}, 100, false},
      {{4, 0, 8, 4}, 50, {4, 0, 4, 4}, 50, true},   // clipped to the texture
      {{20, 20, 2, 2}, 10, {0, 0, 8, 4}, 10, true},  // outside: the whole texture
      {{0, 0, 8, 4}, 0, {0, 0, 8, 4}, 100, true},    // scale must be positive
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto s = Sprite::Create(Ref<Texture>(tex), c.rect, {0.5f, 0.5f}, c.ppu);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rect, c.wantRect);
    EXPECT_EQ(s->pixelsPerUnit, c.wantPpu);
    EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1 : 0);
  }
  LogCapture log;
  EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(SpriteCreate, PivotSetsTheLocalFrame) {
  auto tex = std::make_shared<Texture>(40, 20);
  auto s = Sprite::Create(Ref<Texture>(tex), {0, 0, 40, 20}, {0.25f, 0}, 10);
  EXPECT_EQ(s->pivotPixels(), (Vec2{10, 0}));
  Bounds b = s->bounds();
  EXPECT_EQ(b.min(), (Vec3{-1, 0, 0}));
  EXPECT_EQ(b.max(), (Vec3{3, 2, 0}));
}

// Pictures under a temporary asset root.
class SpriteAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = Assets::Root();
    // One folder per test: CTest runs the tests of this suite side by side.
    root_ = std::filesystem::path(::testing::TempDir()) /
            (std::string("render_sprite_assets_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "art");
    Assets::SetRoot(root_.string());
  }
  void TearDown() override {
    Assets::Clear();
    Assets::SetRoot(oldRoot_);
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
  std::string oldRoot_;
  std::filesystem::path root_;
};

constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
    R"(<rect x="0" y="0" width="100" height="25" fill="#ff0000"/>)"
    R"(<rect x="0" y="25" width="100" height="25" fill="#0000ff"/></svg>)";

TEST_F(SpriteAssetTest, SvgIsRasterisedAtThePixelsPerUnitAskedForWithTheSameWorldSize) {
  Write("art/flag.svg", kSvg);
  Write("art/flag.svg.json", R"({"pixelsPerUnit": 200, "pivot": [0.5, 0], "filter": "Point", "wrap": "Repeat"})");
  Ref<Sprite> s = Assets::Load<Sprite>("art/flag.svg");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->texture->width(), 200);
  EXPECT_EQ(s->texture->height(), 100);
  EXPECT_EQ(s->size(), (Vec2{1.0f, 0.5f}));
  EXPECT_EQ(s->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(s->texture->filterMode, FilterMode::Point);
  EXPECT_EQ(s->texture->wrapMode, WrapMode::Repeat);
  // Upright: the SVG's top (red) is the texture's top rows.
  EXPECT_EQ(s->texture->GetTexel(100, 90), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(s->texture->GetTexel(100, 10), (Rgba8{0, 0, 255, 255}));
  // The sprite and the texture asset share one picture; a path without extension finds it.
  EXPECT_EQ(Assets::Load<Texture>("art/flag").get(), s->texture.get());

  // Asked at another resolution: more texels, same world size.
  auto fine = SpriteImport::LoadSprite("art/flag.svg", 400.0f);
  EXPECT_EQ(fine->texture->width(), 400);
  EXPECT_EQ(fine->size(), (Vec2{1.0f, 0.5f}));
}

TEST_F(SpriteAssetTest, DefaultsWithoutSettingsFile) {
  Write("art/plain.svg", kSvg);
  Ref<Sprite> s = Assets::Load<Sprite>("art/plain.svg");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pixelsPerUnit, 100.0f);
  EXPECT_EQ(s->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(s->texture->width(), 100);
}

TEST_F(SpriteAssetTest, MissingOrBrokenPictureGivesAPlaceholderAndAnError) {
  // (A broken PNG rather than a broken SVG: SDL_image's SVG reader leaks a few bytes on bad input.)
  Write("art/broken.png", "not a picture at all");
  Write("art/bad.png.json", "{ not json");
  for (const char* path : {"art/missing.png", "art/broken.png"}) {
    LogCapture log;
    Ref<Sprite> s = Assets::Load<Sprite>(path);
    ASSERT_TRUE(s) << path;
    EXPECT_EQ(s->texture->width(), 64) << path;  // the magenta and black placeholder
    EXPECT_EQ(s->texture->GetTexel(0, 0), (Rgba8{255, 0, 255, 255})) << path;
    EXPECT_GE(log.Count(LogLevel::Error), 1) << path;
    EXPECT_TRUE(log.Contains(std::string(path).substr(4))) << path;
  }
  LogCapture log;
  PictureImportSettings settings = SpriteImport::ReadSettings("art/bad.png");
  EXPECT_EQ(settings.pixelsPerUnit, 100.0f);
  EXPECT_TRUE(log.Contains("bad.png.json"));
}

TEST_F(SpriteAssetTest, ImportSettingsOutOfAFloatsRangeAreRefusedNamingTheFile) {
  struct Case {
    const char* settings;
    float pixelsPerUnit;
    Vec2 pivot;
  };
  const Case cases[] = {{R"({"pixelsPerUnit": 1e300, "pivot": [0, 1]})", 100, {0, 1}},
                        {R"({"pixelsPerUnit": 50, "pivot": [0.5, -1e300]})", 50, {0.5f, 0.5f}},
                        {R"({"pixelsPerUnit": 50, "svgUnitsPerUnit": 1e300, "pivot": [1e300, 0]})", 50, {0.5f, 0.5f}}};
  for (const Case& c : cases) {
    Write("art/huge.png.json", c.settings);
    LogCapture log;
    const PictureImportSettings s = SpriteImport::ReadSettings("art/huge.png");
    EXPECT_EQ(s.pixelsPerUnit, c.pixelsPerUnit) << c.settings;
    EXPECT_EQ(s.pivot, c.pivot) << c.settings;
    EXPECT_EQ(s.svgUnitsPerUnit, PictureImportSettings{}.svgUnitsPerUnit) << c.settings;
    EXPECT_GE(log.Count(LogLevel::Error), 1) << c.settings;
    EXPECT_TRUE(log.Contains("huge.png.json")) << c.settings;
  }
}

TEST_F(SpriteAssetTest, SpriteRecordCutsARectangleOfATexture) {
  Write("art/sheet.svg", kSvg);
  Write("art/top.json",
        R"({"type": "Sprite", "texture": "art/sheet.svg", "rect": [0, 25, 50, 25], "pivot": [0, 0], "pixelsPerUnit": 50})");
  Ref<Sprite> s = Assets::Load<Sprite>("art/top.json");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rect, (Rect{0, 25, 50, 25}));
  EXPECT_EQ(s->size(), (Vec2{1.0f, 0.5f}));
  EXPECT_EQ(s->name, "top");
}

}  // namespace
