/*
 * Turns the command line into a filled CommandLine or an exit code. ParseCommandLine declares the
 * options to CLI11, which stores plain flags and strings straight into the result; numbers, the
 * size and the renderer arrive as text in locals and are range-checked afterwards. Checks run in a
 * fixed order and the first failure ends parsing with a message, the help text and code 2. Output
 * paths come last, since PrepareOutputFile touches the disk and may create folders.
 */
#include "app/CommandLine.h"

#include "app/PanelOpener.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/store/DataDirectory.h"

namespace {

constexpr int kMinSize = 16;
constexpr int kMaxSize = engine::Texture::kMaxSize;  // the renderer's limit

// A whole decimal number from `min` to `max`, digits only (no sign, no blanks).
template <class T>
bool ParseWhole(const std::string& text, T min, T max, T& value) {
  // The digit test matters because from_chars alone would take a minus sign for a signed type and
  // would stop quietly at trailing text such as "12abc".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  T parsed{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A number too large for T comes back as an error code rather than a wrapped value. `value` is
  // written only after every test, so a refused text leaves the caller's default in place.
  if (ec != std::errc() || end != text.data() + text.size() || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

// "1280x720": two whole numbers joined by an x.
bool ParseSize(const std::string& text, int& width, int& height) {
  // Splits at the first x: "1280x720" gives "1280" and "720", while "1x2x3" leaves "2x3", which
  // fails the digit test. A capital X is not accepted.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // Parsed into locals so that a good width with a bad height changes neither output.
  int w = 0, h = 0;
  if (!ParseWhole(text.substr(0, x), kMinSize, kMaxSize, w) || !ParseWhole(text.substr(x + 1), kMinSize, kMaxSize, h))
    return false;
  width = w;
  height = h;
  return true;
}

namespace fs = std::filesystem;

// Both paths must already be resolved, as the comparison is purely textual. It goes component by
// component, so /work/data2 does not count as inside /work/data, which a string prefix test would
// accept. A path equal to the root counts as inside.
bool IsInside(const fs::path& path, const fs::path& root) {
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

// The working and the data directory, resolved: where output folders may be made and where an
// output file that is a symbolic link may point.
std::vector<fs::path> AllowedRoots(const fs::path& dataDir) {
  std::vector<fs::path> roots;
  std::error_code ec;
  for (const fs::path& root : {fs::current_path(ec), dataDir}) {
    // current_path returns an empty path when it fails; that root is dropped and the other still
    // counts.
    if (root.empty()) continue;
    std::error_code rootEc;
    // Links in the root itself are resolved too, because candidates are compared in resolved form.
    // The weak variant also accepts a data directory that does not exist yet.
    const fs::path r = fs::weakly_canonical(fs::absolute(root, rootEc), rootEc);
    if (!rootEc) roots.push_back(r);
  }
  return roots;
}

// With no roots the answer is false, so nothing gets created if neither directory could be
// resolved.
bool InsideAny(const fs::path& path, const std::vector<fs::path>& roots) {
  return std::any_of(roots.begin(), roots.end(), [&](const fs::path& r) { return IsInside(path, r); });
}

// Makes sure an output file can be written where asked. A missing folder is only created under
// the working directory or the data directory, so a mistyped path never scatters folders over
// the disk; a path through ".." names the folder it ends in (and `file` is rewritten to it), so
// "sub/../r.json" makes no "sub"; a file that is a symbolic link must point into one of those
// directories, so a planted link cannot turn the output into a write somewhere else. Empty on
// success, else the reason.
std::string PrepareOutputFile(std::string& file, const fs::path& dataDir) {
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(file), ec);
  if (ec) return "cannot resolve the path (" + ec.message() + ")";
  // Only a path containing ".." is rewritten; any other stays in `file` exactly as typed.
  if (std::any_of(absolute.begin(), absolute.end(), [](const fs::path& part) { return part == ".."; })) {
    absolute = absolute.lexically_normal();
    file = absolute.string();
  }
  const std::vector<fs::path> roots = AllowedRoots(dataDir);
  // symlink_status looks at the link itself, where status would follow it and report on the
  // target.
  if (fs::is_symlink(fs::symlink_status(absolute, ec))) {
    // Followed link by link: a link to a missing file resolves to where the file would be made.
    fs::path target = absolute;
    std::error_code statusEc;  // a missing end of the chain is not an error here
    // The hop limit ends the walk when links point at each other in a circle.
    for (int hops = 0; hops < 40 && !ec && fs::is_symlink(fs::symlink_status(target, statusEc)); ++hops) {
      const fs::path next = fs::read_symlink(target, ec);
      target = next.is_absolute() ? next : target.parent_path() / next;
    }
    // The walk follows only the last component; this also resolves links among the parent folders
    // and any ".." before the comparison with the roots.
    if (!ec) target = fs::weakly_canonical(target, ec);
    if (ec || !InsideAny(target, roots))
      return "\"" + absolute.string() + "\" is a symbolic link to \"" + (ec ? std::string("?") : target.string()) +
             "\", outside the working and the data directory";
  }
  const fs::path folder = absolute.parent_path();
  // An existing folder is accepted anywhere on the disk; the roots restrict only the creation of
  // folders.
  if (fs::is_directory(folder, ec)) return {};
  if (fs::exists(folder, ec)) return "\"" + folder.string() + "\" is not a folder";
  // Resolved first, so a linked folder halfway along the path counts by where it really leads.
  if (!InsideAny(fs::weakly_canonical(folder, ec), roots))
    return "the folder \"" + folder.string() +
           "\" does not exist (only folders under the working or the data directory are created)";
  fs::create_directories(folder, ec);
  if (ec) return "cannot create the folder \"" + folder.string() + "\" (" + ec.message() + ")";
  return {};
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Cratered: a 2D artillery duel"};
  // Values are taken as text and checked here, so every refusal says what the option accepts.
  std::string frames, seed, size, every, rounds, renderer;
  app.add_flag("--headless", out.headless, "run without window or sound");
  auto* framesOpt = app.add_option("--frames", frames, "run N frames, then quit");
  auto* sceneOpt = app.add_option("--scene", out.scene, "start in the scene with this build index or name");
  auto* seedOpt = app.add_option("--seed", seed, "seed of the random generator");
  auto* sizeOpt = app.add_option("--size", size, "window or frame size, WxH (default 1280x720)");
  auto* dataOpt = app.add_option("--data-dir", out.dataDir, "directory of the saved progress");
  auto* shotOpt = app.add_option("--screenshot", out.screenshot, "write a PNG screenshot after the last frame");
  auto* referenceOpt = app.add_option("--reference-screenshot", out.referenceScreenshot,
                                      "also write the last frame as the software rasteriser draws it");
  auto* everyOpt = app.add_option("--screenshot-every", every, "also write numbered screenshots every N frames");
  app.add_flag("--autoplay", out.autoplay, "a bot plays the player's turns");
  auto* roundsOpt = app.add_option("--rounds", rounds, "with --autoplay: rounds of menu, battle and reward to play (online: matches in the room)");
  auto* reportOpt = app.add_option("--report", out.report, "write a JSON summary of the run to FILE");
  app.add_flag("--two-players", out.twoPlayers, "battles are two-player duels on one device");
  auto* openOpt = app.add_option("--open", out.openPanel,
                                 "open a panel once its screen is up: purchase (menu) or pause (battle)");
  auto* hostOpt = app.add_flag("--online-host", out.onlineHost, "host an online duel (the level is --scene); prints the room code");
  auto* joinOpt = app.add_option("--online-join", out.onlineJoin, "join the online duel with this room code");
  auto* relayOpt = app.add_option("--relay", out.relay, "address of the relay, ws://HOST:PORT/ (default ws://127.0.0.1:8787/)");
  std::string grace, delay, cutTurn, leaveTurn;
  auto* graceOpt = app.add_option("--online-grace", grace, "seconds a dropped player may take to come back (default 60)");
  auto* delayOpt = app.add_option("--online-delay", delay, "tests: delay every outgoing message by MS[+-JITTER] milliseconds");
  auto* cutOpt = app.add_option("--online-cut-turn", cutTurn, "tests: lose the connection for a few seconds in this device's N-th turn");
  auto* leaveOpt = app.add_option("--online-leave-turn", leaveTurn, "tests: leave the match for the menu in this device's N-th turn");
  // An empty group name hides an option from the help text, yet it still parses.
  graceOpt->group("");
  leaveOpt->group("");
  delayOpt->group("");
  cutOpt->group("");
  auto* rendererOpt = app.add_option("--renderer", renderer,
                                     "gpu or software: who draws the screen (default: gpu in a window, software headless)");

  auto refuse = [&app](const std::string& line) {
    std::fprintf(stderr, "cratered: %s\n\n%s", line.c_str(), app.help().c_str());
    return 2;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help
    // would end as a refusal with code 2.
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    return refuse(e.what());
  }

  constexpr int kMaxCount = std::numeric_limits<int>::max();
  if (hostOpt->count() && joinOpt->count()) return refuse("--online-host and --online-join exclude each other");
  if (joinOpt->count()) {
    std::string& code = out.onlineJoin;
    // Codes may be typed in lower case. The cast to unsigned char is needed because toupper is
    // undefined for negative values. The accepted alphabet has no I, O, 0 or 1.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    if (code.size() != 6 || code.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789") != std::string::npos)
      return refuse("--online-join expects a room code of six letters and digits");
  }
#ifdef __EMSCRIPTEN__
  // The page reaches a relay behind a TLS proxy with wss://, as browsers require on https pages.
  const bool relaySecure = out.relay.rfind("wss://", 0) == 0;
#else
  const bool relaySecure = false;
#endif
  // rfind with position 0 is a prefix test. The address is checked when an online duel is asked
  // for or --relay is given.
  if ((out.online() || relayOpt->count()) && out.relay.rfind("ws://", 0) != 0 && !relaySecure)
    return refuse("--relay expects a ws:// address (TLS belongs to the proxy in front of the relay)");
  if (graceOpt->count()) {
    int seconds = 0;
    if (!ParseWhole(grace, 1, 3600, seconds)) return refuse("--online-grace expects whole seconds from 1 to 3600");
    out.onlineGrace = seconds;
  }
  if (delayOpt->count()) {
    // For "200+-50", pm is 3, so the delay is 200 and the jitter text starts at 5. Without "+-",
    // substr takes the whole text and the jitter stays 0. The delay is parsed first because it is
    // the jitter's upper bound: "200+-300" is refused.
    const size_t pm = delay.find("+-");
    int ms = 0, jitter = 0;
    if (!ParseWhole(delay.substr(0, pm), 0, 10000, ms) ||
        (pm != std::string::npos && !ParseWhole(delay.substr(pm + 2), 0, ms, jitter)))
      return refuse("--online-delay expects MS or MS+-JITTER, whole milliseconds (jitter at most the delay)");
    out.onlineDelayMs = ms;
    out.onlineJitterMs = jitter;
  }
  if (cutOpt->count() && !ParseWhole(cutTurn, 1, 1000, out.onlineCutTurn))
    return refuse("--online-cut-turn expects a turn number from 1");
  if (leaveOpt->count() && !ParseWhole(leaveTurn, 1, 1000, out.onlineLeaveTurn))
    return refuse("--online-leave-turn expects a turn number from 1");
  if (framesOpt->count()) {
    int n = 0;
    if (!ParseWhole(frames, 1, kMaxCount, n))
      return refuse("--frames expects a whole number of frames from 1 to " + std::to_string(kMaxCount));
    out.frames = n;
  }
  if (roundsOpt->count() && !ParseWhole(rounds, 1, kMaxCount, out.rounds))
    return refuse("--rounds expects a whole number of rounds from 1 to " + std::to_string(kMaxCount));
  // Checked after parsing, so --autoplay may stand before or after --rounds.
  if (roundsOpt->count() && !out.autoplay) return refuse("--rounds needs --autoplay (the bot plays the rounds)");
  if (everyOpt->count() && !ParseWhole(every, 1, kMaxCount, out.screenshotEvery))
    return refuse("--screenshot-every expects a whole number of frames from 1 to " + std::to_string(kMaxCount));
  if (seedOpt->count()) {
    if (!ParseWhole(seed, uint64_t{0}, std::numeric_limits<uint64_t>::max(), out.seed))
      return refuse("--seed expects a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()));
    // Tells an explicit --seed 1 from the default seed, which is also 1.
    out.seedGiven = true;
  }
  if (sizeOpt->count() && !ParseSize(size, out.width, out.height))
    return refuse("--size expects WxH with each side from " + std::to_string(kMinSize) + " to " +
                  std::to_string(kMaxSize) + ", for example 1280x720");
  if (rendererOpt->count()) {
    if (renderer == "gpu") out.renderer = ScreenDrawing::Gpu;
    else if (renderer == "software") out.renderer = ScreenDrawing::Software;
    else return refuse("--renderer expects gpu or software");
  }
  // An empty scene means the main menu elsewhere, so an explicitly empty value is refused rather
  // than taken as the default.
  if (sceneOpt->count() && out.scene.empty()) return refuse("--scene expects a build index or a scene name");
  if (openOpt->count() && !PanelOpener::Knows(out.openPanel)) return refuse("--open expects purchase or pause");
  for (auto* path : {dataOpt, shotOpt, reportOpt, referenceOpt})
    if (path->count() && path->as<std::string>().empty()) return refuse(path->get_name() + " expects a path");

  // The default directory is used here only to check paths; out.dataDir itself stays empty.
  const fs::path dataDir = out.dataDir.empty() ? engine::DefaultDataDirectory() : fs::path(out.dataDir);
  // Pointers into `out` let PrepareOutputFile's rewritten path reach the caller.
  for (auto [opt, file] : {std::pair{shotOpt, &out.screenshot}, std::pair{reportOpt, &out.report},
                           std::pair{referenceOpt, &out.referenceScreenshot}}) {
    if (file->empty()) continue;
    if (std::string why = PrepareOutputFile(*file, dataDir); !why.empty())
      return refuse(opt->get_name() + " expects a file in an existing folder: " + why);
  }
  return std::nullopt;
}
