#pragma once
// Shared set-up for the rendering component tests: a headless engine with the render
// module, solid-colour pictures, cameras aimed at render textures, and pixel queries.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::test {

inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};

// Runs a callback in its object's after-render step.
class AfterRenderHook : public Behaviour {
 public:
  std::function<void(Camera&)> fn;
  void OnCameraRendered(Camera& c) override {
    if (fn) fn(c);
  }
};

class RenderTest : public ::testing::Test {
 protected:
  // Also called again inside table tests for a fresh scene.
  void SetUp() override {
    engine_.reset();
    EngineOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 64;
    engine_ = std::make_unique<Engine>(o);
    module_ = engine_->AddModule(std::make_unique<RenderModule>());
  }
  void TearDown() override { engine_.reset(); }

  // A picture of one colour (point filtering, so texels map exactly).
  static std::shared_ptr<Texture> Solid(int w, int h, Rgba8 c) {
    auto t = std::make_shared<Texture>(w, h, c);
    t->filterMode = FilterMode::Point;
    t->name = "solid";
    return t;
  }
  static Ref<Sprite> SolidSprite(int w, int h, Rgba8 c, float ppu = 10) {
    return Ref<Sprite>(Sprite::Create(Ref<Texture>(Solid(w, h, c)), {0, 0, float(w), float(h)}, {0.5f, 0.5f}, ppu));
  }
  SpriteRenderer* AddSprite(const std::string& name, Ref<Sprite> sprite, Vec3 pos) {
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition(pos);
    auto* r = o->Add<SpriteRenderer>();
    r->sprite = std::move(sprite);
    return r;
  }
  // A camera at `pos` looking along +z into a new w x h render texture; 10 texels per unit
  // when size = h / 20.
  Camera* AddCamera(const std::string& name, Vec3 pos, int w, int h, float size, Color clear = Color::Clear()) {
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition(pos);
    auto* c = o->Add<Camera>();
    c->halfHeight = size;
    c->backgroundColor = clear;
    c->targetTexture = Ref<Texture>(std::make_shared<RenderTexture>(w, h));
    return c;
  }
  static Rgba8 At(const Texture& t, int x, int y) { return t.GetTexel(x, y); }
  // Smallest pixel box holding every pixel that `pick` accepts: {x0, y0, x1, y1} (exclusive
  // ends), or all -1 when none.
  static std::array<int, 4> Box(const Texture& t, const std::function<bool(Rgba8)>& pick) {
    std::array<int, 4> b{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x)
        if (pick(t.GetTexel(x, y))) {
          b[0] = std::min(b[0], x);
          b[1] = std::min(b[1], y);
          b[2] = std::max(b[2], x + 1);
          b[3] = std::max(b[3], y + 1);
        }
    if (b[2] < 0) return {-1, -1, -1, -1};
    return b;
  }
  static int Count(const Texture& t, const std::function<bool(Rgba8)>& pick) {
    int n = 0;
    for (uint32_t p : t.Packed()) n += pick(Rgba8::Unpack(p)) ? 1 : 0;
    return n;
  }

  std::unique_ptr<Engine> engine_;
  RenderModule* module_ = nullptr;
};

inline bool Opaque(Rgba8 c) { return c.a == 255; }
inline bool IsColor(Rgba8 c, Rgba8 want) { return c == want; }

}  // namespace engine::test
