#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <regex>

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Cratered: a 2D artillery duel"};
  std::string size;
  app.add_flag("--headless", out.headless, "run without window or sound");
  app.add_option("--frames", out.frames, "run N frames, then quit")->check(CLI::PositiveNumber);
  app.add_option("--scene", out.scene, "start in the scene with this build index or name");
  auto* seed = app.add_option("--seed", out.seed, "seed of the random generator");
  app.add_option("--size", size, "window or frame size, WxH (default 1280x720)");
  app.add_option("--data-dir", out.dataDir, "directory of the saved progress");
  app.add_option("--screenshot", out.screenshot, "write a PNG screenshot after the last frame");
  app.add_option("--screenshot-every", out.screenshotEvery, "also write numbered screenshots every N frames")
      ->check(CLI::PositiveNumber);
  app.add_flag("--autoplay", out.autoplay, "a bot plays the player's turns");
  app.add_option("--report", out.report, "write a JSON summary of the run to FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "cratered: %s\n\n%s", e.what(), app.help().c_str());
    return 2;
  }
  out.seedGiven = seed->count() > 0;
  if (!size.empty()) {
    std::smatch m;
    if (!std::regex_match(size, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
      std::fprintf(stderr, "cratered: --size expects WxH, for example 1280x720\n\n%s", app.help().c_str());
      return 2;
    }
    out.width = std::stoi(m[1]);
    out.height = std::stoi(m[2]);
  }
  return std::nullopt;
}
