// Runs the real program round the whole loop twice (menu, battle, reward screen, menu) and
// checks the saved progress it leaves against its report.
#include <gtest/gtest.h>

#include "ProgramRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"

namespace {
using program::RunProgram;
using program::TempDir;
}  // namespace

TEST(AutoplayRounds, TwoRoundsFromTheMenuLeaveTheStoreTheReportDescribes) {
  auto dir = TempDir("cratered_rounds");
  auto report = dir / "report.json";
  ASSERT_EQ(RunProgram("--headless --scene 0 --autoplay --rounds 2 --seed 7 --data-dir " + (dir / "data").string() +
                       " --report " + report.string()),
            0);
  std::ifstream in(report);
  // With exceptions turned off, a missing or broken report parses to a discarded value, which the
  // next check reports as a test failure.
  nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["errors"], 0) << r.dump(2);
  EXPECT_EQ(r["sceneIndex"], 0) << "the run ends back on the menu";
  ASSERT_EQ(r["rounds"].size(), 2u) << r.dump(2);

  // Opened only after the program has ended, so the figures below come from what it left on disk
  // and not from its own report.
  auto store = engine::KeyValueStore::Open(engine::StoreFileIn(dir / "data"));
  ASSERT_TRUE(store->IsPersistent());
  int wins = 0, collected = 0, spent = 0;
  for (const auto& round : r["rounds"]) {
    std::string outcome = round["outcome"];
    ASSERT_TRUE(outcome == "win" || outcome == "loss") << r.dump(2);
    EXPECT_EQ(round["level"], "Desert");
    if (outcome == "win") {
      ++wins;
      EXPECT_GE(round["collected"].get<int>(), 100);
      EXPECT_LE(round["collected"].get<int>(), 399);
    }
    // Added for a loss too, so whatever a lost round reports as collected also enters the balance
    // below.
    collected += round["collected"].get<int>();
  }
  for (const auto& p : r["purchases"]) spent += p["price"].get<int>();
  // Rests on the seed: a change to how battles draw random numbers can turn both rounds into
  // losses and fail here.
  EXPECT_GE(wins, 1) << "this seed wins a battle, so the reward screen is part of the run";
  EXPECT_FALSE(r["purchases"].empty()) << "the gift alone pays for a first star";

  // Every coin is accounted for: the gift, the rewards collected, the purchases.
  const int coins = store->GetInt("Coins", -1);
  EXPECT_EQ(coins, r["balance"].get<int>());
  // With a gift of 500 coins, 250 collected and 300 spent, for example, 450 must be left.
  EXPECT_EQ(coins, r["giftCoins"].get<int>() + collected - spent);
  // The default -1 differs from the value expected here, so a key that was never written fails; a
  // default of 0 would hide that.
  EXPECT_EQ(store->GetInt("Coins Earned", -1), 0) << "every reward was collected";
  // Progress goes up by one for each win and stays put on a loss.
  EXPECT_EQ(store->GetInt("Desert progress", -1), wins);
  EXPECT_EQ(store->GetInt("amountOfMoney", -1), 40) << "the gift opened once";
  EXPECT_FALSE(store->GetString("lastGiftOpen").empty());
  EXPECT_EQ(store->GetInt("Tutorial", -1), 4) << "shown on the menu's first three visits";
  EXPECT_EQ(store->GetString("Last Level"), "Desert");
  for (const auto& p : r["purchases"]) {
    std::string item = p["item"];
    // rfind from position 0 is a prefix test. The count is only bounded from below, as the list
    // may hold further purchases.
    if (item.rfind("star 1 Rocket", 0) == 0) {
      EXPECT_GE(store->GetInt("rocket stars", 0), 1);
    }
  }
  std::filesystem::remove_all(dir);
}
