// Runs the real program: seeded autoplay matches on the Desert level, headless (against
// the computer, and a two-player duel in which the bot plays both sides), and checks their
// reports (the outcome, the craters cut and where the tanks ended); its command line; and
// every scene of the build list. Each library lists its types in its RegisterTypes, so the
// program itself is run to show that every type its data names is registered there (and the
// test program's registry is checked against the whole data folder).
#include <gtest/gtest.h>

#include "ProgramRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "ProgramRunner.h"
#include "engine/core/Reflection.h"
#include "engine/data/SceneLoader.h"

namespace {
using program::RunProgram;
using program::TempDir;

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The "type" of every object in `j` (components of scenes and templates, records).
void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (auto it = j.find("type"); it != j.end() && it->is_string()) out.insert(it->get<std::string>());
    for (const auto& [key, value] : j.items()) CollectTypes(value, out);
  } else if (j.is_array()) {
    for (const auto& e : j) CollectTypes(e, out);
  }
}
}  // namespace

TEST(AutoplayMatch, PlaysASeededMatchToItsEndAndReportsIt) {
  auto dir = TempDir("cratered_autoplay");
  auto report = dir / "report.json";
  ASSERT_EQ(RunProgram("--headless --scene Desert --autoplay --seed 7 --data-dir " + (dir / "data").string() +
                " --report " + report.string() + " --screenshot " + (dir / "end.png").string()),
            0);
  nlohmann::json r = ReadJson(report);
  ASSERT_FALSE(r.is_discarded());
  std::string outcome = r.value("outcome", "");
  ASSERT_TRUE(outcome == "win" || outcome == "loss") << r.dump(2);
  EXPECT_EQ(r["errors"], 0) << r.dump(2);
  EXPECT_GE(r["shots"]["player"].get<int>(), 1);
  EXPECT_GE(r["shots"]["enemy"].get<int>(), outcome == "win" ? 0 : 1);
  EXPECT_GE(r["turns"].get<int>(), r["shots"]["player"].get<int>());
  if (outcome == "win") {
    // The screen after a won battle is loaded, coins and progress are stored.
    EXPECT_EQ(r["sceneIndex"], 1);
    int coins = r["storeWritten"].value("Coins Earned", 0);
    EXPECT_GE(coins, 100);
    EXPECT_LE(coins, 399);
    EXPECT_GT(r["damageDealt"]["player"].get<int>(), 0);
    // The report tells the coins left stored, and the next run on the same data finds them.
    EXPECT_EQ(r["coinsEarned"], coins) << r.dump(2);
    auto next = dir / "next.json";
    ASSERT_EQ(RunProgram("--headless --frames 5 --data-dir " + (dir / "data").string() + " --report " + next.string()), 0);
    nlohmann::json n = ReadJson(next);
    EXPECT_EQ(n["coinsEarned"], coins);
    EXPECT_EQ(n["coins"], r["coins"]);
  } else {
    EXPECT_TRUE(r["storeWritten"].empty()) << r.dump(2);
    EXPECT_GT(r["damageDealt"]["enemy"].get<int>(), 0);
    EXPECT_EQ(r["coinsEarned"], 0);
  }
  // The shots cratered the ground, and the tanks ended on what was left of it.
  EXPECT_GT(r["destruction"]["holesCut"].get<int>(), 0) << r.dump(2);
  EXPECT_GT(r["destruction"]["groundOutlinePoints"].get<int>(), 0);
  for (const char* side : {"player", "enemy"}) {
    ASSERT_TRUE(r["tanks"].contains(side)) << r.dump(2);
    EXPECT_NEAR(r["tanks"][side]["groundClearance"].get<float>(), 0, 0.25f) << side;
    EXPECT_FALSE(r["tanks"][side]["insideGround"].get<bool>()) << side;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "end.png"));
  // The same seed plays the same match.
  auto again = dir / "again.json";
  ASSERT_EQ(RunProgram("--headless --scene Desert --autoplay --seed 7 --data-dir " + (dir / "data2").string() +
                " --report " + again.string()),
            0);
  nlohmann::json r2 = ReadJson(again);
  EXPECT_EQ(r2["frames"], r["frames"]);
  EXPECT_EQ(r2["shots"], r["shots"]);
  EXPECT_EQ(r2["damageDealt"], r["damageDealt"]);
  EXPECT_EQ(r2["destruction"], r["destruction"]);
  EXPECT_EQ(r2["tanks"], r["tanks"]);
  std::filesystem::remove_all(dir);
}

TEST(AutoplayMatch, PlaysASeededTwoPlayerDuelToItsEndWithoutStoringAnything) {
  auto dir = TempDir("cratered_duel");
  auto report = dir / "duel.json";
  ASSERT_EQ(RunProgram("--headless --two-players --scene Desert --autoplay --seed 3 --data-dir " +
                       (dir / "data").string() + " --report " + report.string()),
            0);
  nlohmann::json r = ReadJson(report);
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r.value("mode", ""), "TwoPlayers") << r.dump(2);
  const std::string outcome = r.value("outcome", "");
  ASSERT_TRUE(outcome == "player 1 wins" || outcome == "player 2 wins") << r.dump(2);
  EXPECT_EQ(r["errors"], 0) << r.dump(2);
  // Both sides played, in turn: the second player never shoots more often than the first.
  const int first = r["shots"]["player"].get<int>(), second = r["shots"]["enemy"].get<int>();
  EXPECT_GE(second, 1);
  EXPECT_TRUE(first == second || first == second + 1) << r.dump(2);
  EXPECT_TRUE(r["storeWritten"].empty()) << "a two-player match pays nothing: " << r.dump(2);
  // Every final drag left the gun where the bot meant it, the second tank's first shot too
  // (its gun starts turned towards the first tank, with no drag kept yet).
  EXPECT_EQ(r["bot"].value("aims", 0), first + second) << r.dump(2);
  EXPECT_LT(r["bot"].value("worstAimDegrees", 180.0), 0.5) << r.dump(2);
  // Both tanks are reported ("enemy" is the second player's), neither inside the ground; the
  // winner stands on it (the loser's last position may be in the air, thrown by the last blow).
  for (const char* side : {"player", "enemy"}) {
    ASSERT_TRUE(r["tanks"].contains(side)) << side << ": " << r.dump(2);
    EXPECT_FALSE(r["tanks"][side]["insideGround"].get<bool>()) << side;
  }
  const char* winner = outcome == "player 1 wins" ? "player" : "enemy";
  EXPECT_NEAR(r["tanks"][winner]["groundClearance"].get<float>(), 0, 0.25f) << r.dump(2);
  EXPECT_EQ(r["sceneIndex"], 2) << "the result is shown over the battle";
  std::filesystem::remove_all(dir);
}

// The bot plays both sides of a duel and finds shots that hit, on every level: with a hill or
// a floating rock in the way of every direct shot it digs through it. A handful of seeds per
// level must all end with a winner (before, a third of the Hills duels went on to the frame
// cap with one side never hitting).
TEST(AutoplayMatch, SeededTwoPlayerDuelsOnEveryLevelEndWithAWinner) {
  struct Case {
    const char* level;
    int seed;
  };
  const Case cases[] = {{"Hills", 1}, {"Hills", 2}, {"Hills", 4}, {"Hills", 5}, {"Desert", 4}, {"Desert", 7}, {"Snow", 1}, {"Snow", 5}};
  auto dir = TempDir("cratered_duels");
  for (const Case& c : cases) {
    const auto report = dir / (std::string(c.level) + std::to_string(c.seed) + ".json");
    ASSERT_EQ(RunProgram(std::string("--headless --two-players --autoplay --scene ") + c.level + " --seed " +
                         std::to_string(c.seed) + " --data-dir " + (dir / "data").string() + " --report " + report.string()),
              0);
    nlohmann::json r = ReadJson(report);
    const std::string outcome = r.value("outcome", "");
    EXPECT_TRUE(outcome == "player 1 wins" || outcome == "player 2 wins") << c.level << " seed " << c.seed << ": "
                                                                           << outcome << ", " << r.value("turns", 0)
                                                                           << " turns";
    EXPECT_LT(r.value("turns", 999), 60) << c.level << " seed " << c.seed;
  }
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadOptionsGiveUsageAndExitCodeTwo) {
  for (const char* args : {"--bogus", "--frames -3", "--size big", "--frames", "--scene NoSuchScene --headless"})
    EXPECT_EQ(RunProgram(args), 2) << args;
}

TEST(CommandLine, HeadlessRunWritesItsReport) {
  auto dir = TempDir("cratered_report");
  ASSERT_EQ(RunProgram("--headless --frames 30 --scene 0 --seed 5 --data-dir " + (dir / "d").string() + " --report " +
                (dir / "r.json").string()),
            0);
  nlohmann::json r = ReadJson(dir / "r.json");
  EXPECT_EQ(r["frames"], 30);
  EXPECT_EQ(r["seed"], 5);
  EXPECT_EQ(r["sceneIndex"], 0);
  EXPECT_TRUE(r.contains("warnings"));
  EXPECT_TRUE(r.contains("errors"));
  std::filesystem::remove_all(dir);
}

// --open shows a panel that only a press reaches, so that a headless screenshot can show it:
// the run reports it opened and writes the screenshot.
TEST(CommandLine, OpenShowsThePanelOnItsScreen) {
  struct Case {
    const char* args;
    const char* panel;
  };
  const Case cases[] = {{"--frames 40", "purchase"}, {"--scene Desert --frames 400", "pause"}};
  auto dir = TempDir("cratered_open");
  for (const Case& c : cases) {
    const auto report = dir / (std::string(c.panel) + ".json");
    ASSERT_EQ(RunProgram(std::string("--headless ") + c.args + " --open " + c.panel + " --report " + report.string() +
                         " --screenshot " + (dir / (std::string(c.panel) + ".png")).string()),
              0)
        << c.panel;
    nlohmann::json r = ReadJson(report);
    EXPECT_EQ(r.value("opened", ""), c.panel);
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(c.panel) + ".png")));
  }
  std::filesystem::remove_all(dir);
}

TEST(RegisteredTypes, EveryTypeTheDataNamesIsRegistered) {
  // The animation folder's "type" keys name parameter kinds, not registered types.
  const std::filesystem::path assets = CRATERED_ASSET_DIR;
  std::set<std::string> types;
  for (const auto& e : std::filesystem::recursive_directory_iterator(assets)) {
    if (e.path().extension() != ".json" || std::filesystem::relative(e.path(), assets).begin()->string() == "anim")
      continue;
    nlohmann::json j = ReadJson(e.path());
    EXPECT_FALSE(j.is_discarded()) << e.path();
    CollectTypes(j, types);
  }
  ASSERT_GT(types.size(), 20u);
  for (const std::string& t : types) EXPECT_NE(engine::TypeRegistry::Find(t), nullptr) << t;
}

TEST(RegisteredTypes, TheProgramRunsEveryBuildSceneWithoutErrors) {
  engine::BuildList::Reload();
  ASSERT_GT(engine::BuildList::Count(), 0);
  auto dir = TempDir("cratered_registered_types");
  for (int i = 0; i < engine::BuildList::Count(); ++i) {
    const auto report = dir / ("scene" + std::to_string(i) + ".json");
    ASSERT_EQ(RunProgram("--headless --frames 3 --scene " + std::to_string(i) + " --data-dir " + (dir / "d").string() +
                         " --report " + report.string()),
              0)
        << engine::BuildList::PathOf(i);
    EXPECT_EQ(ReadJson(report).value("errors", -1), 0) << engine::BuildList::PathOf(i);
  }
  std::filesystem::remove_all(dir);
}
