#pragma once
// Shared set-up of the destruction tests: a headless engine with rendering and physics,
// empty class-wide slots of the package, small solid pictures and texel queries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "destruction/Fracta.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"

class DestructionTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;
  static constexpr engine::Rgba8 kOpaque{200, 100, 50, 255};

  void SetUp() override;
  void TearDown() override;
  // One frame; real time advances with it, as in headless runs.
  void Frame();
  void RunFor(float seconds);

  // A point-filtered picture of one colour, `w` x `h` texels at `ppu` texels per unit.
  static engine::Ref<engine::Sprite> SolidSprite(int w, int h, engine::Rgba8 c = kOpaque, float ppu = 10);
  // An object showing `sprite`, optionally with a traced polygon collider, and a Fracta.
  engine::SceneObject* MakeDestructible(const std::string& name, engine::Ref<engine::Sprite> sprite,
                                        bool collider = true,
                                        Fracta::TextureType kind = Fracta::TextureType::Sprite);
  // A world polygon from a rectangle given in `object`'s local frame.
  static Polygon2DPtr LocalRectToWorld(const engine::SceneObject& object, engine::Rect local);
  static Polygon2DPtr WorldRect(engine::Rect world);
  // Texel (x, y) of the picture the object shows now.
  static engine::Rgba8 Shown(const Fracta& f, int x, int y);

  std::unique_ptr<engine::Engine> engine_;
  engine::ManualClock* clock_ = nullptr;
};
