// Runs the real program: one seeded autoplay match on the Desert level, headless, and
// checks its report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {
std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

int RunProgram(const std::string& args) {
  const char* bin = std::getenv("CRATERED_BIN");
  std::string command = std::string(bin ? bin : "build/cratered") + " " + args + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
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
