// Cameras: what a camera keeps (depth slab, layer mask), drawing order, rendering order
// and after-render steps, immediate drawing into the camera's target, point conversions and
// sprite masks.
#include <span>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/CameraRendering.h"
#include "engine/render/CameraStartCache.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteMask.h"
#include "engine/render_test_helpers.h"

using namespace engine;
using namespace engine::test;

namespace {

constexpr Rgba8 kClear{0, 0, 0, 0};

class CameraTest : public RenderTest {};

TEST_F(CameraTest, DrawsOnlyRenderersInsideItsDepthSlabAndLayerMask) {
  // Like an erase buffer: at z -1000 with near 0 and far 0.5; 60 x 10 texels over 6 x 1 units.
  Camera* cam = AddCamera("Buffer", {0, 0, -1000}, 60, 10, 0.5f);
  cam->near = 0;
  cam->far = 0.5f;
  cam->layerMask = ~(1 << 9);
  struct Case {
    float z;
    int layer;
    bool drawn;
  } cases[] = {
      {-1000.0f, 0, true},   // on the near plane
      {-999.5f, 0, true},    // on the far plane
      {-999.4f, 0, false},   // beyond the far plane
      {-1000.1f, 0, false},  // behind the camera
      {-999.75f, 9, false},  // layer left out of the layer mask
      {-999.75f, 8, true},
  };
  for (int i = 0; i < 6; ++i) {
    std::string name = "S";
    name += std::to_string(i);
    SpriteRenderer* r = AddSprite(name, SolidSprite(10, 10, kRed), {-2.5f + i, 0, cases[i].z});
    r->object().layer = cases[i].layer;
  }
  engine_->Frame();
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(At(*cam->targetTexture, 10 * i + 5, 5) == kRed, cases[i].drawn) << "case " << i;
  // The screen sees none of it (the primary camera is elsewhere), and the buffer camera's own
  // depth range keeps scene objects at z 0 out.
  AddSprite("AtZero", SolidSprite(10, 10, kGreen), {0, 0, 0});
  engine_->Frame();
  EXPECT_EQ(Count(*cam->targetTexture, [](Rgba8 c) { return c == kGreen; }), 0);
}

TEST_F(CameraTest, SortsBySortingLayerThenOrderThenDepthFarFirst) {
  struct Layered {
    const char* layer;
    int order;
    float z;
  };
  struct Case {
    Layered a, b;
    bool aOnTop;
  } cases[] = {
      {{"Background", 10, 0}, {"Default", 0, 0}, false},
      {{"Default", 1, 0}, {"Default", 0, 0}, true},
      {{"Default", 0, 1}, {"Default", 0, 0}, false},  // nearer wins at equal order
      {{"Default", 0, 0}, {"Default", 0, 1}, true},
      {{"UI", -5, 5}, {"Foreground", 5, 0}, true},
      {{"Ground", 0, 0}, {"Default", 9, 0}, true},
      {{"Default", 0, 0}, {"Default", 0, 0}, false},  // all equal: later in the scene on top
  };
  for (const Case& c : cases) {
    SetUp();
    Camera* cam = AddCamera("Cam", {0, 0, -10}, 10, 10, 0.5f);
    SpriteRenderer* a = AddSprite("A", SolidSprite(10, 10, kRed), {0, 0, c.a.z});
    SpriteRenderer* b = AddSprite("B", SolidSprite(10, 10, kGreen), {0, 0, c.b.z});
    a->SetSortingLayerName(c.a.layer);
    a->sortingOrder = c.a.order;
    b->SetSortingLayerName(c.b.layer);
    b->sortingOrder = c.b.order;
    engine_->Frame();
    EXPECT_EQ(At(*cam->targetTexture, 5, 5), c.aOnTop ? kRed : kGreen)
        << c.a.layer << " " << c.a.order << " " << c.a.z << " vs " << c.b.layer << " " << c.b.order << " " << c.b.z;
  }
}

TEST(SortingLayerNames, IdsAndNamesRoundTripAndUnknownNamesDrawAsDefault) {
  SpriteRenderer r;
  r.SetSortingLayerName("Ground");
  EXPECT_EQ(r.sortingLayerID(), SortingLayers::NameToID("Ground"));
  r.SetSortingLayerID(0);
  EXPECT_EQ(r.sortingLayerName(), "Default");
  LogCapture log;
  r.SetSortingLayerName("Nowhere");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(SortingLayers::Rank("Nowhere"), SortingLayers::Rank("Default"));
  EXPECT_LT(SortingLayers::Rank("Background"), SortingLayers::Rank("Default"));
  EXPECT_LT(SortingLayers::Rank("Ground"), SortingLayers::Rank("Foreground"));
  EXPECT_LT(SortingLayers::Rank("Foreground"), SortingLayers::Rank("UI"));
}

TEST_F(CameraTest, CamerasRenderByDepthAndEachRunsItsOwnAfterRenderSteps) {
  auto screenCamera = [&](const std::string& name, float depth, Color clear) {
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition({0, 0, -10});
    auto* c = o->Add<Camera>();
    c->depth = depth;
    c->backgroundColor = clear;
    return c;
  };
  Camera* late = screenCamera("Late", 1, Color::Red());
  Camera* early = screenCamera("Early", 0, Color::Green());
  Camera* off = screenCamera("Off", 5, Color::Blue());
  off->SetEnabled(false);

  std::vector<std::string> log;
  HandlerId id = Camera::onAnyRendered.Add([&](Camera& c) {
    log.push_back("any:" + c.object().name);
    EXPECT_EQ(Camera::current(), &c);
  });
  auto* own = late->object().Add<AfterRenderHook>();
  own->fn = [&](Camera& c) { log.push_back("own:" + c.object().name); };
  auto* elsewhere = CreateObject("Elsewhere")->Add<AfterRenderHook>();
  elsewhere->fn = [&](Camera& c) { log.push_back("elsewhere:" + c.object().name); };
  engine_->Frame();
  Camera::onAnyRendered.Remove(id);

  EXPECT_EQ(log, (std::vector<std::string>{"any:Early", "any:Late", "own:Late"}));
  EXPECT_EQ(Camera::current(), nullptr);
  EXPECT_EQ(At(module_->screen(), 32, 32), kRed);  // the deeper camera drew last
  (void)early;
}

TEST_F(CameraTest, MainIsTheEnabledPrimaryCameraElseTheFirst) {
  Camera* a = AddCamera("A", {}, 4, 4, 1);
  Camera* b = AddCamera("B", {}, 4, 4, 1);
  EXPECT_EQ(Camera::Primary(), a);
  b->primary = true;
  EXPECT_EQ(Camera::Primary(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Primary(), a);
}

TEST_F(CameraTest, ConvertsBetweenWorldScreenAndViewportPoints) {
  // 200 x 100 texels, 10 units high, 20 wide; turned so that its right points along world +y.
  Camera* cam = AddCamera("Cam", {3, 2, -10}, 200, 100, 5);
  cam->transform().SetRotation(Quat::FromZDegrees(90));
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{3, 2, 0}, {100, 50, 10}},
      {{3, 7, 0}, {150, 50, 10}},
      {{-2, 2, 5}, {100, 100, 15}},
  };
  for (const Case& c : cases) {
    Vec3 s = cam->WorldToScreen(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    Vec3 w = cam->ScreenToWorld(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-3f);
    EXPECT_NEAR(w.y, c.world.y, 1e-3f);
    EXPECT_NEAR(w.z, c.world.z, 1e-3f);
  }
  Vec3 edge = cam->ViewportToWorld({1, 0.5f, 10});
  EXPECT_NEAR(edge.x, 3, 1e-4f);
  EXPECT_NEAR(edge.y, 12, 1e-4f);
}

TEST_F(CameraTest, ImmediateDrawingGoesIntoTheRenderingCameraInCallOrder) {
  // 20 x 20 texels over world -1..1.
  Camera* cam = AddCamera("Cam", {0, 0, -10}, 20, 20, 1);
  auto red = Material::Create("flat colour");
  red->color = Color::Red();
  auto green = Material::Create("flat colour");
  green->color = Color::Green();
  auto blue = Material::Create("flat colour");
  blue->color = Color::Blue();
  auto quad = [](float x0, float y0, float x1, float y1, float z) {
    ImmediateDraw::Begin(ImmediateDraw::Quads);
    ImmediateDraw::Vertex(x0, y0, z);
    ImmediateDraw::Vertex(x1, y0, z);
    ImmediateDraw::Vertex(x1, y1, z);
    ImmediateDraw::Vertex(x0, y1, z);
    ImmediateDraw::End();
  };
  auto* hook = cam->object().Add<AfterRenderHook>();
  hook->fn = [&](Camera&) {
    red->Use(0);
    quad(-1, -1, 0.5f, 0.5f, 0);
    green->Use(0);
    ImmediateDraw::PushMatrix();
    ImmediateDraw::MultiplyMatrix(Mat4::Translate({0.5f, 0.5f, 0}));
    quad(-0.5f, -0.5f, 0.5f, 0.5f, 0);  // world 0..1: over the red corner
    ImmediateDraw::PopMatrix();
    blue->Use(0);
    quad(-1, 0.9f, -0.9f, 1, 0);       // back in world space after the pop
    quad(-1, -1, 1, 1, 2000);          // beyond the far plane: cut away
    ImmediateDraw::PushMatrix();
    ImmediateDraw::UseUnitProjection();
    quad(0.9f, 0, 1, 0.1f, 0);         // viewport coordinates
    ImmediateDraw::PopMatrix();
  };
  engine_->Frame();
  const Texture& t = *cam->targetTexture;
  EXPECT_EQ(At(t, 5, 5), kRed);
  EXPECT_EQ(At(t, 12, 12), kGreen);  // drawn after the red quad, on top of it
  EXPECT_EQ(At(t, 17, 17), kGreen);
  EXPECT_EQ(At(t, 0, 19), kBlue);
  EXPECT_EQ(At(t, 19, 0), kBlue);
  EXPECT_EQ(At(t, 1, 17), kClear);
  EXPECT_EQ(Count(t, [](Rgba8 c) { return c == kBlue; }), 1 + 4);  // one texel, then 2 x 2
  EXPECT_EQ(At(module_->screen(), 10, 10), (Rgba8{0, 0, 0, 255}));  // nothing reached the screen

  // Outside any render the calls are ignored, with one warning per frame.
  LogCapture log;
  red->Use(0);
  quad(-1, -1, 1, 1, 0);
  quad(-1, -1, 1, 1, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(CameraTest, SpriteMaskShowsRenderersOnlyInsideOrOnlyOutsideIt) {
  // Mask over the left half of a 20 x 20 view; its lower half is too faint to count.
  auto maskTex = Solid(10, 20, {255, 255, 255, 255});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) maskTex->SetTexel(x, y, {255, 255, 255, 40});
  struct Case {
    SpriteMaskInteraction mode;
    bool leftTop, leftBottom, right;
  } cases[] = {
      {SpriteMaskInteraction::None, true, true, true},
      {SpriteMaskInteraction::VisibleInsideMask, true, false, false},
      {SpriteMaskInteraction::VisibleOutsideMask, false, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Camera* cam = AddCamera("Cam", {0, 0, -10}, 20, 20, 1);
    SceneObject* m = CreateObject("Mask");
    m->transform().SetPosition({-0.5f, 0, 0});
    auto* mask = m->Add<SpriteMask>();
    mask->sprite = Ref<Sprite>(Sprite::Create(Ref<Texture>(maskTex), {0, 0, 10, 20}, {0.5f, 0.5f}, 10));
    SpriteRenderer* r = AddSprite("S", SolidSprite(20, 20, kRed), {0, 0, 0});
    r->maskInteraction = c.mode;
    engine_->Frame();
    const Texture& t = *cam->targetTexture;
    EXPECT_EQ(At(t, 5, 15) == kRed, c.leftTop) << int(c.mode);
    EXPECT_EQ(At(t, 5, 5) == kRed, c.leftBottom) << int(c.mode);
    EXPECT_EQ(At(t, 15, 10) == kRed, c.right) << int(c.mode);
    EXPECT_EQ(Count(t, [](Rgba8 p) { return p == kRed; }), (c.leftTop + c.leftBottom) * 100 + c.right * 200)
        << int(c.mode);
  }
}

}  // namespace

namespace {

// A backdrop covering the whole view with opaque texels makes the camera's clear needless:
// it is left out, and the picture is the one drawn over the cleared viewport, bit for bit.
// Anything less than a sure cover keeps the clear.
TEST_F(CameraTest, AClearUnderAnOpaqueBackdropCoveringTheViewIsLeftOutWithTheSamePicture) {
  struct Case {
    const char* name;
    int w, h;        // texels of the backdrop, 10 a unit; the view is 64 x 40
    float turn;      // radians about the view's axis
    bool hole;       // one transparent texel
    float alpha;     // of the tint
    bool masked;     // shown only outside sprite masks
    bool skipped;
  } cases[] = {
      {"covers the view with pixels to spare", 70, 46, 0, false, 1, false, true},
      {"turned a little, still covering", 70, 46, 0.02f, false, 1, false, true},
      {"edges on the view's edges", 64, 40, 0, false, 1, false, false},
      {"a pixel short on the right", 63, 46, 0, false, 1, false, false},
      {"turned so that a corner shows", 70, 46, 0.2f, false, 1, false, false},
      {"one transparent texel", 70, 46, 0, true, 1, false, false},
      {"tinted translucent", 70, 46, 0, false, 0.99f, false, false},
      {"under a mask's rule", 70, 46, 0, false, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Camera* cam = AddCamera("View", {0, 0, -10}, 64, 40, 2.0f, Color{0.2f, 0.4f, 0.6f, 1});
    auto picture = std::make_shared<Texture>(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        picture->SetTexel(x, y, Rgba8{uint8_t(x * 7), uint8_t(y * 11), uint8_t((x + y) * 3), 255});
    if (c.hole) picture->SetTexel(c.w / 2, c.h / 2, Rgba8{});
    SpriteRenderer* sky = AddSprite(
        "Sky", Ref<Sprite>(Sprite::Create(Ref<Texture>(picture), {0, 0, float(c.w), float(c.h)}, {0.5f, 0.5f}, 10)),
        {0.03f, -0.02f, 0});
    sky->object().transform().SetRotation(Quat::FromZDegrees(c.turn * 57.29578f));
    sky->color.a = c.alpha;
    if (c.masked) sky->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    AddSprite("Tree", SolidSprite(8, 12, Rgba8{30, 160, 40, 200}), {1, 0, 0});
    Texture& target = *cam->targetTexture;
    // Drawn once over garbage and once over the clear colour itself.
    const uint64_t before = CameraRendering::ClearsSkipped();
    for (uint32_t& p : target.Packed()) p = uint32_t(&p - target.Packed().data()) * 2654435761u;
    CameraRendering::Render(*cam, &engine_->scene(), target);
    EXPECT_EQ(CameraRendering::ClearsSkipped() - before, c.skipped ? 1u : 0u);
    const std::vector<Rgba8> overGarbage = target.GetTexels();
    target.Fill(Rgba8::FromColor(cam->backgroundColor));
    CameraRendering::Render(*cam, &engine_->scene(), target);
    EXPECT_TRUE(overGarbage == target.GetTexels());
  }
}

}  // namespace

namespace {

// A picture of a gradient (bilinear, so a draw's place shows in its pixels).
std::shared_ptr<Texture> Gradient(int w, int h, uint8_t alpha) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetTexel(x, y, Rgba8{uint8_t(x * 9), uint8_t(y * 13), uint8_t(200 - x - y), alpha});
  return t;
}

// The screen camera's kept start (its clear and first unchanged renderers, copied instead of
// drawn) against the same camera drawn whole into a picture of its own, frame after frame,
// while the scene changes in every way that must show.
TEST_F(CameraTest, AKeptStartOfTheScreenCameraGivesTheSamePictureAsDrawingItAll) {
  SceneObject* eye = CreateObject("Eye");
  eye->transform().SetPosition({0, 0, -10});
  Camera* cam = eye->Add<Camera>();
  cam->halfHeight = 3.2f;
  cam->backgroundColor = Color{0.1f, 0.3f, 0.5f, 1};
  const auto sprite = [](std::shared_ptr<Texture> t) {
    return Ref<Sprite>(Sprite::Create(Ref<Texture>(t), {0, 0, float(t->width()), float(t->height())}, {0.5f, 0.5f}, 10));
  };
  auto skyPicture = Gradient(50, 40, 255);
  SpriteRenderer* sky = AddSprite("Sky", sprite(skyPicture), {0.05f, 0.3f, 0});
  sky->sortingOrder = 0;
  SpriteRenderer* hill = AddSprite("Hill", sprite(Gradient(30, 14, 180)), {-1, -2, 0});
  hill->sortingOrder = 1;
  SpriteRenderer* tree = AddSprite("Tree", SolidSprite(6, 10, Rgba8{20, 140, 30, 230}), {1.2f, -1, 0});
  tree->sortingOrder = 2;
  SpriteRenderer* rock = AddSprite("Rock", sprite(Gradient(12, 8, 255)), {-2, -2.5f, 0});
  rock->sortingOrder = 3;

  Texture whole;
  const auto frames = [&](int count, const char* step) {
    for (int i = 0; i < count; ++i) {
      engine_->Frame();
      const Texture& screen = module_->screen();
      whole.Resize(screen.width(), screen.height());
      CameraRendering::Render(*cam, &engine_->scene(), whole);
      std::span<const uint32_t> a = screen.Packed(), b = std::as_const(whole).Packed();
      size_t differ = 0;
      for (size_t k = 0; k < a.size(); ++k) differ += ((a[k] ^ b[k]) & 0xFFFFFFu) != 0;
      EXPECT_EQ(differ, 0u) << step << ", frame " << i;
    }
  };
  const uint64_t restored = CameraStartCache::Restored();
  frames(4, "nothing moves");
  EXPECT_EQ(CameraStartCache::Restored() - restored, 2u) << "kept on the second frame, copied from the third on";
  const struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the tree moves", [&] { tree->transform().SetPosition({1.0f, -1.1f, 0}); }},
      {"the hill is tinted", [&] { hill->color = Color{1, 0.8f, 0.8f, 0.9f}; }},
      {"a texel of the sky changes", [&] { skyPicture->SetTexel(10, 30, Rgba8{255, 0, 255, 255}); }},
      {"the sky shrinks, the clear shows", [&] { sky->object().transform().SetLocalScale({0.6f, 0.6f, 1}); }},
      {"the clear colour changes", [&] { cam->backgroundColor = Color{0.6f, 0.2f, 0.1f, 1}; }},
      {"the rock goes first", [&] { rock->sortingOrder = -1; }},
      {"the sky is switched off", [&] { sky->SetEnabled(false); }},
      {"the camera moves", [&] { eye->transform().SetPosition({0.3f, 0.1f, -10}); }},
      {"the screen is resized", [&] { module_->SetSize(80, 48); }},
      {"the hill is shown outside masks", [&] { hill->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask; }},
  };
  for (const Step& step : steps) {
    step.change();
    const uint64_t before = CameraStartCache::Restored();
    frames(4, step.name);
    EXPECT_GE(CameraStartCache::Restored() - before, 2u) << step.name << ": the new start is kept again";
  }
}

}  // namespace
