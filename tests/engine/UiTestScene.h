#pragma once
// A headless engine with the render, input and UI modules, scenes from JSON text, and
// pointer gestures made through the input injector (the same path as window events).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"

namespace engine::testing {

class UiSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.width = 1280;
    o.height = 720;
    engine_ = std::make_unique<Engine>(o);
    render_ = engine_->AddModule(std::make_unique<RenderModule>());
    engine_->AddModule(std::make_unique<InputModule>());
    engine_->AddModule(std::make_unique<UiModule>());
  }
  void TearDown() override {
    engine_.reset();
    Input::Reset();
  }

  // Adds the objects of a scene file's text to the scene (and runs their creation steps).
  void Load(const std::string& json) {
    for (auto& root : SceneLoader::Parse(json, "ui_test.json")) engine_->scene().Adopt(root);
  }
  SceneObject& Find(const std::string& name) {
    for (const auto& o : engine_->scene().objects())
      if (o->name == name) return *o;
    ADD_FAILURE() << "no object " << name;
    static std::shared_ptr<SceneObject> none = SceneObject::New("missing");
    return *none;
  }
  template <class T>
  T& Get(const std::string& name) {
    T* c = Find(name).Get<T>();
    if (!c) {
      ADD_FAILURE() << name << " has no such component";
      std::abort();
    }
    return *c;
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) engine_->Frame();
  }
  void Tap(Vec2 p, int pointer = 0) {
    InputInjector::Press(pointer, p);
    Frame();
    InputInjector::Release(pointer, p);
    Frame();
  }
  // Press at `from`, move there in `steps` frames, release at `to`.
  void Drag(Vec2 from, Vec2 to, int steps = 4, int pointer = 0) {
    InputInjector::Press(pointer, from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      InputInjector::Move(pointer, Vec2::Lerp(from, to, float(i) / float(steps)));
      Frame();
    }
    InputInjector::Release(pointer, to);
    Frame();
  }

  std::unique_ptr<Engine> engine_;
  RenderModule* render_ = nullptr;
};

}  // namespace engine::testing
