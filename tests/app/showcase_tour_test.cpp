// Runs the real program: the showcase's autoplay tour, headless, and looks at what it left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ProgramRun.h"
#include "ProgramRunner.h"
#include "engine/render/ImageIO.h"

namespace {

using program::RunProgram;

// Share of pixels that differ between two pictures of the same size.
double Changed(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto pa = engine::LoadTexture(a.string());
  auto pb = engine::LoadTexture(b.string());
  // Pictures that can't be loaded or differ in size give -1, which fails the caller's "greater
  // than 0.01" check just as too small a change does.
  if (!pa || !pb || pa->width() != pb->width() || pa->height() != pb->height()) return -1;
  size_t differ = 0;
  auto x = pa->Packed();
  auto y = pb->Packed();
  // A pixel counts fully however slightly it differs: 30 changed out of 1000 gives 0.03.
  for (size_t i = 0; i < x.size(); ++i) differ += x[i] != y[i];
  return double(differ) / double(x.size());
}

TEST(ShowcaseTour, UsesEveryToolInEverySubSceneAndPhotographsTheResult) {
  auto dir = std::filesystem::temp_directory_path() / ("cratered_tour_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto report = dir / "report.json";
  ASSERT_EQ(RunProgram("--headless --scene Showcase --autoplay --data-dir " + (dir / "data").string() +
                       " --report " + report.string() + " --screenshot " + (dir / "tour.png").string()),
            0);
  std::ifstream in(report);
  // With exceptions turned off, a missing or broken report becomes a discarded value, which the
  // next assertion catches.
  nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["errors"], 0) << r.dump(2);
  EXPECT_EQ(r["scene"], "Showcase");
  EXPECT_GE(r.value("tourShots", 0), 2 + 2 * 6);
  EXPECT_TRUE(std::filesystem::exists(dir / "tour_00_Overview.png"));
  int subScenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    const std::string suffix = "_before.png";
    // The length test must come first, because the unsigned subtraction would wrap around for a
    // name shorter than the suffix.
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // Pairs a picture with its later one by dropping the suffix: "x_before.png" leads to "x.png".
    auto after = dir / (name.substr(0, name.size() - suffix.size()) + ".png");
    ASSERT_TRUE(std::filesystem::exists(after)) << after;
    // Each sub-scene looks different after the tour used its tools there.
    EXPECT_GT(Changed(entry.path(), after), 0.01) << name;
    ++subScenes;
  }
  // Without this count, a tour that left no "_before" pictures would pass, as the loop would have
  // compared nothing.
  EXPECT_GE(subScenes, 6);
  std::filesystem::remove_all(dir);
}

// Without --screenshot the tour's pictures go to the data directory's screenshots folder, made
// on a first run; when that folder cannot be made, the failed pictures fail the run.
TEST(ShowcaseTour, PicturesGoToANewDataDirectorysScreenshotsFolderOrFailTheRun) {
  auto dir = std::filesystem::temp_directory_path() / ("cratered_tour_data_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ProgramRun run = RunCratered("--headless --scene Showcase --autoplay --data-dir " + (dir / "fresh").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("cannot save"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "fresh/screenshots/showcase_00_Overview.png"));

  std::filesystem::create_directories(dir / "blocked");
  std::ofstream(dir / "blocked/screenshots") << "a file where the folder should be";
  run = RunCratered("--headless --scene Showcase --autoplay --data-dir " + (dir / "blocked").string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("screenshots could not be written"), std::string::npos) << run.output;
  std::filesystem::remove_all(dir);
}

}  // namespace
