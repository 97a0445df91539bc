#pragma once
// An engine with physics, input and a headless renderer on a manual clock, so scenery
// components run through real frames; real time advances with the frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

class SceneryTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Input::Reset();
    engine::Time::SetClock(std::make_unique<engine::ManualClock>(0));
    engine::EngineOptions options;
    options.frameTime = kFrame;
    options.width = 320;
    options.height = 180;
    options.dataDir = DataDir();
    engine_ = std::make_unique<engine::Engine>(options);
    render_ = engine_->AddModule(std::make_unique<engine::RenderModule>());
    render_->SetScreenDrawing(false);
    engine_->AddModule(std::make_unique<engine::InputModule>());
    engine_->AddModule(std::make_unique<engine::PhysicsWorld>());
  }
  void TearDown() override {
    engine_.reset();
    engine::Input::Reset();
    engine::Time::Reset();
  }
  // A fresh folder per test, so tests running side by side do not meet.
  virtual std::string DataDir() const { return ""; }

  void Frame() {
    static_cast<engine::ManualClock&>(engine::Time::CurrentClock()).Advance(kFrame);
    engine_->Frame(kFrame);
  }
  void RunFor(float seconds) {
    for (int n = static_cast<int>(seconds / kFrame + 0.5f); n > 0; --n) Frame();
  }
  engine::SceneObject* Make(const std::string& name, engine::Vec3 position = {}) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->transform().SetPosition(position);
    return o;
  }
  engine::Camera* MakeCamera(engine::Vec3 position = {0, 0, -10}, float size = 5) {
    engine::SceneObject* o = Make("Camera", position);
    auto* camera = o->Add<engine::Camera>();
    camera->primary = true;
    camera->halfHeight = size;
    return camera;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::RenderModule* render_ = nullptr;
};
