/*
 * Checks that a stored integer appears with its prefix in the Text on the same object, and that an
 * object without a Text is reported in the log instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "progression/StoredNumberText.h"

using namespace engine;

class StoredNumberTextTest : public ::testing::Test {
 protected:
  // The in-memory store keeps the test away from saved progress, and it is taken out again
  // afterwards so that nothing carries over.
  void SetUp() override { Store::SetCurrent(KeyValueStore::InMemory()); }
  void TearDown() override { Store::SetCurrent(nullptr); }
};

TEST_F(StoredNumberTextTest, ShowsTheStoredValueWithItsPrefixAndReportsAMissingText) {
  Store::Current().SetInt("Coins Earned", 321);
  Engine engine;
  SceneObject* o = CreateObject("Coins Earned Text");
  auto* text = o->Add<Text>();
  auto* shown = o->Add<StoredNumberText>();
  shown->key = "Coins Earned";
  shown->prefix = std::string("+");
  SceneObject* bare = CreateObject("No Text");
  bare->Add<StoredNumberText>()->key = "Coins";
  LogCapture log;
  engine.Frame();
  EXPECT_EQ(text->text, "+321");
  EXPECT_TRUE(log.Contains("StoredNumberText on \"No Text\" has no Text"));
}
