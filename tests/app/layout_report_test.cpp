// The run report's layout check on the screens a player meets first, at every phone shape
// from 4:3 to 21:9: the main menu (with its first-run tutorial, then without), the reward
// screen, a battle in the player's turn (against the computer and two players) and the
// showcase (its tour opens every sub-scene and its information). No control may leave the
// screen, overlap another or be too small.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ProgramRunner.h"

namespace {

TEST(LayoutReport, EveryScreenFitsEveryPhoneShape) {
  struct Screen {
    const char* args;
    int runs;  // the menu shows its tutorial on the first three runs only
  };
  const Screen screens[] = {
      {"--scene 0 --frames 90", 4},
      {"--scene 1 --frames 90", 1},
      {"--scene Desert --frames 400", 1},
      {"--scene Hills --two-players --frames 400", 1},
      {"--scene Desert --autoplay --seed 3", 1},  // a whole match: its end, the advertisement, the reward
      {"--scene Showcase --autoplay", 1},  // the tour: every sub-scene, its tools and its information
  };
  const auto dir = program::TempDir("cratered_layout");
  for (const char* size : {"800x600", "1280x720", "2340x1080", "2400x1080", "2560x1080"}) {
    for (const Screen& s : screens) {
      const auto data = dir / (std::string(size) + "_" + std::to_string(&s - screens));
      for (int run = 0; run < s.runs; ++run) {
        const auto report = data / "report.json";
        ASSERT_EQ(program::RunProgram(std::string("--headless --size ") + size + " " + s.args + " --data-dir " +
                                      data.string() + " --report " + report.string()),
                  0)
            << size << " " << s.args;
        std::ifstream in(report);
        const nlohmann::json layout = nlohmann::json::parse(in, nullptr, false)["layout"];
        ASSERT_TRUE(layout.is_object()) << size << " " << s.args;
        EXPECT_EQ(layout["problems"], 0) << size << " " << s.args << " (run " << run + 1 << ")\n"
                                         << layout["scenes"].dump(2);
        for (const auto& [scene, found] : layout["scenes"].items())
          EXPECT_GE(found["screensChecked"].get<int>(), 1) << size << " " << scene;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
