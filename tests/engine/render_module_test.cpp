// The render module: the frame's drawing order, overlay passes, screenshots and headless runs.
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Screen.h"
#include "engine/render_test_helpers.h"

using namespace engine;
using namespace engine::test;

namespace {

namespace fs = std::filesystem;

class RenderModuleTest : public RenderTest {
 protected:
  // No target texture is set, so this camera draws to the module's screen, unlike those made with
  // AddCamera, whose targetTexture the tests read.
  Camera* ScreenCamera(Color clear) {
    SceneObject* o = CreateObject("Camera");
    o->transform().SetPosition({0, 0, -10});
    auto* c = o->Add<Camera>();
    c->primary = true;
    c->backgroundColor = clear;
    return c;
  }
  fs::path TempDir(const std::string& name) {
    fs::path d = fs::path(::testing::TempDir()) / name;
    // The folder is emptied first, so a picture left by an earlier run cannot satisfy a check that
    // a file exists.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
};

TEST_F(RenderModuleTest, OverlayPassesDrawOverTheCamerasInScreenPixels) {
  ScreenCamera(Color::Blue());
  auto white = Material::Create("flat colour");
  std::vector<std::string> order;
  // The event is static and outlives this test, while the handler holds a reference to the local
  // `order`. It is registered under `this` so that RemoveOwner can take it off again before
  // `order` is gone.
  Camera::onAnyRendered.Add([&](Camera&) { order.push_back("camera"); }, this);
  module_->onDrawCanvases.Add([&](Texture& screen) {
    order.push_back("canvases");
    EXPECT_EQ(&screen, &module_->screen());
    // The material is made current before Begin, as the vertices that follow carry no colour or
    // material of their own.
    white->Use(0);
    ImmediateDraw::Begin(ImmediateDraw::Quads);  // pixels 0..8 in x, 0..4 in y
    ImmediateDraw::Vertex(0, 0, 0);
    ImmediateDraw::Vertex(8, 0, 0);
    ImmediateDraw::Vertex(8, 4, 0);
    ImmediateDraw::Vertex(0, 4, 0);
    ImmediateDraw::End();
  });
  module_->onDrawLabels.Add([&](Texture&) { order.push_back("labels"); });
  engine_->Frame();
  Camera::onAnyRendered.RemoveOwner(this);
  EXPECT_EQ(order, (std::vector<std::string>{"camera", "canvases", "labels"}));
  const Texture& s = module_->screen();
  // The quad ends at x = 8 and y = 4, so (7, 3) is the last pixel inside it and (8, 3) the first
  // one to its right.
  EXPECT_EQ(s.GetTexel(7, 3), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(s.GetTexel(8, 3), (Rgba8{0, 0, 255, 255}));  // the camera's clear colour
  EXPECT_EQ(module_->framesPresented(), 1);
  EXPECT_FALSE(module_->hasWindow());
}

TEST_F(RenderModuleTest, TheScreenIsOpaqueAndBlendsOverTheClearColour) {
  ScreenCamera({0, 0, 1, 0});  // a clear colour with no alpha still shows as blue
  SpriteRenderer* r = AddSprite("Half", SolidSprite(20, 20, {255, 0, 0, 255}), {0, 0, 0});
  r->color = {1, 1, 1, 0.5f};
  engine_->Frame();
  const Texture& s = module_->screen();
  EXPECT_EQ(s.GetTexel(0, 0), (Rgba8{0, 0, 255, 255}));
  Rgba8 mid = s.GetTexel(32, 32);
  // Half of 255 is 127.5, so red and blue may round to either side, hence the tolerance of 1.
  // Pixel (0, 0) above lies outside the sprite and shows the bare clear colour.
  EXPECT_NEAR(mid.r, 128, 1);
  EXPECT_NEAR(mid.b, 127, 1);
  EXPECT_EQ(mid.a, 255);
}

TEST_F(RenderModuleTest, NumberedScreenshotsEveryNFrames) {
  ScreenCamera(Color::Green());
  fs::path dir = TempDir("render_numbered");
  // An interval of 2 over five frames gives pictures at frames 2 and 4, numbered by the frame and
  // not by the picture.
  module_->SetScreenshotEvery(2, (dir / "shot.png").string());
  for (int i = 0; i < 5; ++i) engine_->Frame();
  // Keep this before the checks: they look for files on disk, and a finished frame is not taken as
  // proof that its picture has been written.
  module_->FinishScreenshots();
  EXPECT_FALSE(fs::exists(dir / "shot_00001.png"));
  EXPECT_TRUE(fs::exists(dir / "shot_00002.png"));
  EXPECT_FALSE(fs::exists(dir / "shot_00003.png"));
  EXPECT_TRUE(fs::exists(dir / "shot_00004.png"));
  Texture loaded;
  ASSERT_TRUE(DecodeImage((dir / "shot_00004.png").string(), loaded));
  EXPECT_EQ(loaded.width(), 64);
  EXPECT_EQ(loaded.GetTexel(10, 10).g, 255);

  // The frame count runs on from the five frames above and is not restarted by a new setting. The
  // next three are 6, 7 and 8, of which only 6 divides by 3, giving f006.
  module_->SetScreenshotEvery(3, (dir / "f{:03}.png").string());  // a pattern of its own
  for (int i = 0; i < 3; ++i) engine_->Frame();
  module_->FinishScreenshots();
  EXPECT_TRUE(fs::exists(dir / "f006.png"));
  fs::remove_all(dir);
}

TEST(RenderModuleNames, NumberedPatternKeepsFolderAndExtension) {
  EXPECT_EQ(RenderModule::NumberedPattern("out/run/shot.png"), "out/run/shot_{:05}.png");
  // A name without an extension gets .png, so the result is a usable picture path either way.
  EXPECT_EQ(RenderModule::NumberedPattern("shot"), "shot_{:05}.png");
}

TEST_F(RenderModuleTest, ScreenshotIntoAnImpossiblePlaceFailsWithAnError) {
  engine_->Frame();
  fs::path dir = TempDir("render_blocked");
  // A path that goes through an ordinary file cannot be made by creating the missing folders, so
  // the save fails whatever rights the user has.
  std::ofstream(dir / "file") << "x";  // a file where a folder is needed
  LogCapture log;
  EXPECT_FALSE(module_->SaveScreenshot((dir / "file" / "shot.png").string()));
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  fs::remove_all(dir);
}

TEST_F(RenderModuleTest, ScreenSizeFollowsTheModule) {
  Camera* cam = ScreenCamera(Color::Black());
  EXPECT_EQ(Screen::width(), 64);
  module_->SetSize(40, 20);
  // The new size is read back after a frame, from the screen, the camera and the aspect alike: 40
  // / 20 = 2.
  engine_->Frame();
  EXPECT_EQ(module_->screen().width(), 40);
  EXPECT_EQ(cam->pixelHeight(), 20);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  // The window counts y from the top and the screen from the bottom, so row 0 becomes 20 - 0 = 20
  // and x stays 5.
  EXPECT_EQ(module_->WindowToScreen({5, 0}), (Vec2{5, 20}));  // no window: only flipped
}

TEST_F(RenderModuleTest, QueuedMeshesLastOneFrameAndFollowTheLayerMask) {
  Camera* cam = AddCamera("Cam", {0, 0, -10}, 10, 10, 1);
  // Only bit 0 is set, so layer 0 is seen and layer 9, which is bit 9, is not.
  cam->layerMask = 1 << 0;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
  mesh->triangles = {0, 1, 2};
  auto mat = Material::Create("flat colour");
  Graphics::DrawMesh(Ref<Mesh>(mesh), Mat4::Identity(), Ref<Material>(mat), 0);
  Graphics::DrawMesh(Ref<Mesh>(mesh), Mat4::Translate({0, 0, 0}), Ref<Material>(mat), 9);  // culled
  // Both meshes are queued whatever their layer: the mask belongs to a camera and is applied when
  // that camera draws.
  EXPECT_EQ(Graphics::QueuedForThisFrame().size(), 2u);
  engine_->Frame();
  // The triangle is half of the 10 x 10 target, about 50 texels, so a bound of 30 leaves room for
  // how its edges are filled.
  EXPECT_GT(Count(*cam->targetTexture, [](Rgba8 c) { return c.a == 255; }), 30);
  EXPECT_TRUE(Graphics::QueuedForThisFrame().empty());
}

// Points SDL at a video driver that does not exist, as on a machine without a display,
// and puts the caller's choice back afterwards.
class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string at once, since the pointer from getenv may no longer hold
    // after the setenv below.
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) saved_ = v;
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  }
  void TearDown() override {
    // An empty optional means that the variable was not set at all, which is different from set
    // but empty, so it is removed again.
    if (saved_) setenv("SDL_VIDEODRIVER", saved_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }
  std::optional<std::string> saved_;
};

TEST_F(NoDisplay, AWindowedRunWarnsOnceAndRunsHeadless) {
  EngineOptions o;
  o.headless = false;
  o.width = 32;
  o.height = 16;
  Engine engine(o);
  // The capture starts after the engine is built and before the module is added, so the single
  // warning comes from the module's own start.
  LogCapture log;
  auto* module = engine.AddModule(std::make_unique<RenderModule>());
  EXPECT_FALSE(module->hasWindow());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  engine.Frame();
  // A frame counts as presented even with no window to show it in.
  EXPECT_EQ(module->framesPresented(), 1);
}

TEST(CameraWithoutScreen, RenderingWithNoTargetWarns) {
  Engine engine;
  auto* cam = CreateObject("Cam")->Add<Camera>();
  LogCapture log;
  // There is neither a target texture nor a render module here, so the camera has nothing to draw
  // on and must warn instead of failing.
  cam->Render();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace

TEST_F(RenderModuleTest, RenderTextureCamerasRenderBeforeScreenCamerasWhateverTheirDepth) {
  Camera* screen = ScreenCamera(Color::Blue());
  // By depth alone this camera, at -5, would come before the other at 5. The expected order is the
  // reverse, so it can only come from the target texture taking precedence.
  screen->depth = -5;
  SceneObject* o = CreateObject("Off Screen");
  auto* offScreen = o->Add<Camera>();
  offScreen->depth = 5;
  offScreen->targetTexture = Ref<Texture>(std::make_shared<RenderTexture>(4, 4));
  std::vector<Camera*> order;
  Camera::onAnyRendered.Add([&](Camera& c) { order.push_back(&c); }, this);
  engine_->Frame();
  Camera::onAnyRendered.RemoveOwner(this);
  EXPECT_EQ(order, (std::vector<Camera*>{offScreen, screen}));
}
