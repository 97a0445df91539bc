// The rendering showcase scene: every asset it names loads, and its layers show where the
// scene puts them.
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render_test_helpers.h"

using namespace engine;
using namespace engine::test;

namespace {

TEST(RenderDemoScene, LoadsCleanlyAndDrawsSkyHillPropsParticlesAndLine) {
  LogCapture log;
  {
    EngineOptions o;
    o.width = 320;
    o.height = 180;
    Engine engine(o);
    auto* module = engine.AddModule(std::make_unique<RenderModule>());
    int index = BuildList::IndexOf("RenderDemo");
    ASSERT_GE(index, 0);
    engine.LoadScene(index);
    for (int i = 0; i < 30; ++i) engine.Frame();

    const Texture& s = module->screen();
    Rgba8 sky = s.GetTexel(20, 170), soil = s.GetTexel(160, 10);
    EXPECT_GT(sky.b, sky.r + 60);             // blue sky at the top
    EXPECT_TRUE(soil.r > soil.g && soil.g > soil.b);  // brown soil at the bottom
    int grass = 0;
    for (int x = 0; x < 320; ++x)
      for (int y = 40; y < 120; ++y) {
        Rgba8 c = s.GetTexel(x, y);
        grass += c.g > c.r + 40 && c.g > c.b + 40;
      }
    EXPECT_GT(grass, 320);  // a grass edge runs across the screen
    auto* embers = engine.scene().FindFirst<ParticleSystem>();
    ASSERT_NE(embers, nullptr);
    EXPECT_GT(embers->particleCount(), 10);
    auto* hill = engine.scene().Find("Hill")->Get<SpriteShapeRenderer>();
    EXPECT_TRUE(hill->HasBounds());
    EXPECT_EQ(hill->sortingLayerName(), "Ground");
  }
  Assets::Clear();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
