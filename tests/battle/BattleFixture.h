#pragma once
// Shared set-up of the battle tests: an engine with the physics and (silent) audio
// modules, a fresh in-memory store, a scripted advertising backend, the asset root at
// tests/battle/fixtures, and empty class-wide slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/ads/ScriptedAdBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/store/Store.h"

class BattleTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  void SetUp() override;
  void TearDown() override;

  engine::KeyValueStore& store() { return engine::Store::Current(); }
  // Runs whole frames of kFrame seconds covering `seconds` of game time.
  void RunFor(float seconds);
  void Frame() { engine_->Frame(kFrame); }
  // Loads a template from the fixtures folder (failing the test when it cannot).
  engine::Ref<engine::SceneObject> Template(const std::string& path);
  // A scene camera marked primary at (x, y) looking at the world from z = -10.
  engine::SceneObject* MakePrimaryCamera(float x = 0, float y = 0, float size = 5);

  std::unique_ptr<engine::Engine> engine_;
  engine::ScriptedAdBackend* ads_ = nullptr;
  std::string oldRoot_;
};
