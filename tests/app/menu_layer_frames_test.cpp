// The main menu drawn through the interface's layer cache and the camera's kept start, held
// to the same frames drawn element by element and renderer by renderer: every frame of a run
// that animates the logo and the gift, presses and releases buttons, closes and opens
// panels, changes a text and resizes the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/HeadlessEngine.h"
#include "engine/data/Assets.h"
#include "engine/input/InputInjector.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRendering.h"
#include "engine/render/CameraStartCache.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayerCache.h"
#include "engine/ui/UiRenderer.h"

using namespace engine;

namespace {

struct LayeredFrameDifference {
  int largest = 0;  // of a colour channel
  int pixels = 0;   // that differ at all
};

LayeredFrameDifference CompareLayered(const Texture& a, const Texture& b) {
  LayeredFrameDifference d;
  auto pa = a.Packed(), pb = b.Packed();
  for (size_t i = 0; i < pa.size(); ++i) {
    if (((pa[i] ^ pb[i]) & 0xFFFFFFu) == 0) continue;
    ++d.pixels;
    for (int shift : {0, 8, 16})
      d.largest = std::max(d.largest, std::abs(int((pa[i] >> shift) & 255) - int((pb[i] >> shift) & 255)));
  }
  return d;
}

// The menu as the program runs it, keeping each frame's picture from before the canvases.
class MenuFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy is taken before the interface module's pass draws the canvases.
    engine_ = MakeHeadlessEngine(640, 360, [this](RenderModule& render) {
      render.onDrawCanvases.Add([this](Texture& screen) {
        if (world_.width() != screen.width() || world_.height() != screen.height())
          world_.Resize(screen.width(), screen.height());
        CopyPixels(screen, screen.Bounds(), world_, 0, 0);
      });
    });
    render_ = engine_->GetModule<RenderModule>();
    ASSERT_TRUE(engine_->LoadScene("MainMenu"));
  }
  void TearDown() override {
    engine_.reset();
    Assets::Clear();
  }

  // Runs `count` frames; each must equal the same frame drawn without the layers.
  void Frames(int count, const std::string& step) {
    for (int i = 0; i < count; ++i) {
      engine_->Frame();
      const Texture& shown = render_->screen();
      Texture direct(world_.width(), world_.height());
      CopyPixels(world_, world_.Bounds(), direct, 0, 0);
      UiLayerCache::SetEnabled(false);
      UiRenderer::DrawCanvases(engine_->scene(), direct);
      UiLayerCache::SetEnabled(true);
      ASSERT_EQ(direct.width(), shown.width());
      const LayeredFrameDifference d = CompareLayered(shown, direct);
      // The rounding of a straight-alpha blend done in two steps.
      EXPECT_LE(d.largest, 2) << step << ", frame " << i << " (" << d.pixels << " pixels differ)";
      if (d.largest > 2) return;
      // The camera's picture under the canvases, drawn whole into a picture of its own.
      Texture whole(world_.width(), world_.height());
      CameraRendering::Render(*Camera::Primary(), &engine_->scene(), whole);
      EXPECT_EQ(CompareLayered(world_, whole).pixels, 0) << step << ", frame " << i << ": the scene under the menu";
    }
  }
  void Tap(const char* name) {
    SceneObject* o = engine_->scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    const Rect r = o->Get<RectPlacement>()->screenRect();
    InputInjector::Press(0, r.center());
    Frames(3, std::string("pressing ") + name);
    InputInjector::Release(0);
    Frames(12, std::string("after a tap on ") + name);
  }

  std::unique_ptr<Engine> engine_;
  RenderModule* render_ = nullptr;
  Texture world_;
};

TEST_F(MenuFrames, FramesThroughTheLayerCacheEqualTheFramesDrawnElementByElement) {
  UiLayerCache& cache = UiRenderer::LayerCache();
  const uint64_t madeBefore = cache.LayersMade(), blendedBefore = cache.LayersBlended();
  const uint64_t restoredBefore = CameraStartCache::Restored();
  Frames(120, "the logo and the gift animate");
  const auto shown = [&](const char* name) {
    SceneObject* o = engine_->scene().Find(name);
    return o && o->activeInTree();
  };
  ASSERT_TRUE(shown("Tutorial"));
  Tap("Got It");
  EXPECT_FALSE(shown("Tutorial")) << "the tutorial closes";
  Tap("Shop Button");
  EXPECT_TRUE(shown("Shop")) << "the shop opens";
  SceneObject* coins = engine_->scene().Find("Coins Text");
  ASSERT_NE(coins, nullptr);
  coins->Get<Text>()->text = "98765";
  Frames(4, "a text changed");
  render_->SetSize(800, 450);
  Frames(4, "the screen resized");
  // The run went through kept layers, and made new ones as the menu changed.
  EXPECT_GT(cache.LayersMade() - madeBefore, 3u);
  EXPECT_GT(cache.LayersBlended() - blendedBefore, 100u);
  EXPECT_GT(CameraStartCache::Restored() - restoredBefore, 100u);
}

}  // namespace
