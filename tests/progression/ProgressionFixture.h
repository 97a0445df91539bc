#pragma once
// Shared set-up of the progression tests: an engine, a fresh in-memory store and the
// asset root at tests/progression/fixtures (records, a small build list of scenes).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/store/Store.h"

class ProgressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(std::string(CRATERED_SOURCE_DIR) + "/tests/progression/fixtures");
    engine::Store::SetCurrent(engine::KeyValueStore::InMemory());
    engine::EngineOptions options;
    options.frameTime = 0.02f;
    engine_ = std::make_unique<engine::Engine>(options);
  }
  void TearDown() override {
    engine_.reset();
    engine::Assets::Clear();
    engine::Assets::SetRoot(oldRoot_);
    engine::Store::SetCurrent(nullptr);
  }
  engine::KeyValueStore& store() { return engine::Store::Current(); }
  // Runs frames of 0.02 s until `seconds` of game time have passed.
  void RunFor(float seconds) {
    for (int frames = static_cast<int>(seconds / 0.02f + 0.5f); frames > 0; --frames) engine_->Frame(0.02f);
  }

  std::unique_ptr<engine::Engine> engine_;
  std::string oldRoot_;
};
