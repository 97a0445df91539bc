#pragma once
// One run of the game, a frame at a time: Start sets up the engine and its modules and loads
// the first scene, Step runs one frame, Finish writes what was asked for (screenshot, report)
// and closes the engine. The desktop drives it from a loop; the browser from its animation
// frames.
#include <filesystem>
#include <memory>
#include <optional>

#include "app/CommandLine.h"

namespace engine {
class Engine;
struct EngineOptions;
class RenderModule;
}  // namespace engine
class AutoplayBot;
class LayoutAudit;
class MatchRecorder;
class OnlineDuel;
class ShowcaseTour;

class GameSession {
 public:
  explicit GameSession(const CommandLine& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the store and the engine and loads the first scene; the exit code when the run
  // cannot start (an unknown scene), else nullopt.
  std::optional<int> Start();
  // Before Start: game time advances by the fixed frame time each frame even on a window (a
  // seeded run then repeats exactly, as a headless one does).
  void UseFixedSteps() { fixedSteps_ = true; }
  // True while a window shows the game: frames then run in real time.
  bool windowed() const { return windowed_; }
  // The length of a frame of a run without a window, and the most a windowed frame waits.
  float frameSeconds() const;
  // Whether another frame is due (no quit request, frame limit, finished autoplay match,
  // menu rounds or showcase tour, a start scene that loaded).
  bool Running() const;
  // Runs one frame; `realSeconds` is how long it lasted on a window (headless runs and fixed
  // steps use the fixed frame time and advance the manual clock instead).
  void Step(float realSeconds);
  int framesRun() const;
  // A new size for the game's frames (the layouts follow it), as when a window is resized.
  void Resize(int width, int height);
  // Writes the screenshot and the report, closes the engine and the store; the exit code.
  int Finish();

 private:
  // Opens the player's store, or a throwaway one for a headless run without a data directory.
  void OpenStore(const engine::EngineOptions& eo);
  // The folder the run keeps its files in: the data directory, or a temporary one of the
  // game's own for a throwaway run.
  std::filesystem::path DataFolder(const engine::EngineOptions& eo) const;

  CommandLine options_;
  bool throwawayStore_ = false;
  std::unique_ptr<engine::Engine> engine_;
  engine::RenderModule* render_ = nullptr;
  MatchRecorder* recorder_ = nullptr;
  LayoutAudit* layout_ = nullptr;  // with --report: the layout check of every screen shown
  class PanelOpener* opener_ = nullptr;  // with --open: the panel opened for the run
  AutoplayBot* bot_ = nullptr;
  ShowcaseTour* tour_ = nullptr;  // the showcase's autoplay tour
  OnlineDuel* online_ = nullptr;  // an online duel's link to the other device
  int menuRounds_ = 0;  // autoplay rounds of menu, battle and reward screen
  bool windowed_ = false;
  bool fixedSteps_ = false;
  int frameLimit_ = -1;
  bool finished_ = false;
  int failedExit_ = 0;  // the exit code of a run that stopped early (a start scene that cannot load)
};
