#pragma once
// The program's options.
#include <cstdint>
#include <optional>
#include <string>

// Who draws the screen: by default the GPU in a window (where a context can be made), the
// software rasteriser in runs without one.
enum class ScreenDrawing { Default, Gpu, Software };

struct CommandLine {
  bool headless = false;
  std::optional<int> frames;        // run this many frames, then stop
  std::string scene;                // build index or scene name; empty: the main menu
  uint64_t seed = 1;
  bool seedGiven = false;
  int width = 1280;
  int height = 720;
  std::string dataDir;
  std::string screenshot;           // written after the last frame
  std::string referenceScreenshot;  // the same frame drawn by the software rasteriser
  int screenshotEvery = 0;          // numbered screenshots every N frames
  bool autoplay = false;
  // Autoplay from the main menu: rounds of menu, battle and reward screen (0: one round
  // when starting on the menu, a single battle otherwise).
  int rounds = 0;
  std::string report;
  bool twoPlayers = false;          // battles are two-player duels on one device
  std::string openPanel;            // a panel opened once its screen is up ("purchase", "pause")
  ScreenDrawing renderer = ScreenDrawing::Default;
  // Whether the screen is drawn by the GPU backend in a run with (or without) a window.
  bool GpuDrawing() const { return renderer == ScreenDrawing::Gpu || (renderer == ScreenDrawing::Default && !headless); }
  // An online duel through the relay: host a room (the level is --scene), or join one.
  bool onlineHost = false;
  std::string onlineJoin;           // the room code
  std::string relay = "ws://127.0.0.1:8787/";
  // Tests of the online duel: seconds a dropped device may take to come back, a delay
  // (with jitter) on every outgoing message, and this device's n-th turn losing its
  // connection for a few seconds.
  double onlineGrace = 60;
  double onlineDelayMs = 0;
  double onlineJitterMs = 0;
  int onlineCutTurn = 0;
  int onlineLeaveTurn = 0;  // tests: leave the match for the menu in this device's N-th turn
  bool online() const { return onlineHost || !onlineJoin.empty(); }
};

// Parses argv; on bad input prints a usage message and returns the exit code to use
// (2), on --help prints help and returns 0. Returns nullopt when the program should run.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);
