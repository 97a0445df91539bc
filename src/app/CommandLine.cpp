/*
 * Turns argv into a CommandLine with CLI11. Options are bound directly to the fields of out, so a
 * successful parse fills them in. What the library can't bind is done afterwards: noting whether a
 * seed was given, and splitting the size text with ParseSize. A returned value is an exit code,
 * and nullopt means carry on.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace {
// "1280x720": two numbers of 2 to 5 digits joined by an x.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](const std::string& digits, int& value) {
    // Digits only and at most five of them, so stoi can't throw or overflow. "1280x720x2" fails
    // too, because the second part, "720x2", contains an x.
    if (digits.size() < 2 || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    value = std::stoi(digits);
    return true;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}
}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Cratered: a 2D artillery duel"};
  std::string size;
  app.add_flag("--headless", out.headless, "run without window or sound");
  app.add_option("--frames", out.frames, "run N frames, then quit")->check(CLI::PositiveNumber);
  app.add_option("--scene", out.scene, "start in the scene with this build index or name");
  // The handle is kept because the seed has a default: only its count tells a given seed from the
  // default one.
  auto* seed = app.add_option("--seed", out.seed, "seed of the random generator");
  app.add_option("--size", size, "window or frame size, WxH (default 1280x720)");
  app.add_option("--data-dir", out.dataDir, "directory of the saved progress");
  app.add_option("--screenshot", out.screenshot, "write a PNG screenshot after the last frame");
  app.add_option("--screenshot-every", out.screenshotEvery, "also write numbered screenshots every N frames")
      ->check(CLI::PositiveNumber);
  app.add_flag("--autoplay", out.autoplay, "a bot plays the player's turns");
  app.add_option("--rounds", out.rounds, "with --autoplay: rounds of menu, battle and reward to play")
      ->check(CLI::PositiveNumber);
  app.add_option("--report", out.report, "write a JSON summary of the run to FILE");
  try {
    // Writes through the references bound above, so size and out must still be alive here.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "cratered: %s\n\n%s", e.what(), app.help().c_str());
    return 2;
  }
  out.seedGiven = seed->count() > 0;
  // Without a size, width and height keep the values out came in with.
  if (!size.empty()) {
    if (!ParseSize(size, out.width, out.height)) {
      std::fprintf(stderr, "cratered: --size expects WxH, for example 1280x720\n\n%s", app.help().c_str());
      return 2;
    }
  }
  return std::nullopt;
}
