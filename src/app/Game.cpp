#include "app/Game.h"

#include "app/AutoplayBot.h"
#include "app/MatchRecorder.h"
#include "app/ShowcaseTour.h"

#include "engine/ads/AdModule.h"
#include "engine/ads/AdService.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/project/ProjectSettings.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UiModule.h"
#include "progression/MatchMode.h"

#include <chrono>
#include <thread>

using namespace engine;

int RunGame(const CommandLine& options) {
  // The game's layers, tags, sorting layers, names and scene list.
  const ProjectSettings project = InstallProject();
  EngineOptions eo;
  eo.title = project.title;
  eo.headless = options.headless;
  eo.width = options.width;
  eo.height = options.height;
  eo.seed = options.seed;
  eo.dataDir = options.dataDir;
  if (options.twoPlayers) MatchModes::Set(MatchMode::TwoPlayers);
  if (eo.headless) Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));

  // Progress lives in the key-value store; a file that cannot be used is left alone and
  // the store logs that it runs in memory.
  Store::SetCurrent(KeyValueStore::Open(StoreFileIn(eo.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(eo.dataDir))));

  int exitCode = 0;
  {
    Engine engine(eo);
    // The render module pumps window events, so it goes before input.
    auto* render = engine.AddModule(std::make_unique<RenderModule>());
    engine.AddModule(std::make_unique<InputModule>());
    engine.AddModule(std::make_unique<PhysicsWorld>());
    engine.AddModule(std::make_unique<UiModule>());
    engine.AddModule(std::make_unique<AudioModule>(eo.headless || !render->hasWindow()));
    engine.AddModule(std::make_unique<AdModule>());
    // The stand-in ad service shows its own panel; test mode, as no real network exists.
    AdService::Initialize("cratered", true);
    auto* recorder = engine.AddModule(std::make_unique<MatchRecorder>());
    std::string start = options.scene.empty() ? "0" : options.scene;
    // Autoplay from the main menu (or with rounds asked for) plays the menus too.
    const int menuRounds =
        !options.autoplay ? 0 : options.rounds > 0 ? options.rounds : BuildList::IndexOf(start) == 0 ? 1 : 0;
    AutoplayBot* bot = options.autoplay ? engine.AddModule(std::make_unique<AutoplayBot>(menuRounds)) : nullptr;
    // On the showcase a visitor's tour plays instead of a match; its pictures go next to the
    // screenshot file, or to the data directory's screenshots folder.
    ShowcaseTour* tour = nullptr;
    if (options.autoplay) {
      std::filesystem::path shots = !options.screenshot.empty()
                                        ? std::filesystem::path(options.screenshot)
                                        : (eo.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(eo.dataDir)) /
                                              "screenshots" / "showcase.png";
      tour = engine.AddModule(std::make_unique<ShowcaseTour>(shots));
    }
    // Headless frames are only drawn when a picture of them is wanted.
    if (!render->hasWindow()) render->SetScreenDrawing(false);
    if (options.screenshotEvery > 0 && !options.screenshot.empty())
      render->SetScreenshotEvery(options.screenshotEvery, RenderModule::NumberedPattern(options.screenshot));
    if (BuildList::IndexOf(start) < 0) {
      Log::Error("no scene \"{}\" in the build list ({} scenes)", start, BuildList::Count());
      return 2;
    }
    engine.LoadScene(start);
    const bool windowed = render->hasWindow();
    if (!windowed && !eo.headless) Log::Info("no window could open: running headless");
    // An autoplay run ends when its match has ended and the result was shown.
    constexpr int kAutoplayFrameCap = 60 * 60 * 20;
    int frames = options.frames.value_or(options.autoplay ? kAutoplayFrameCap * std::max(1, menuRounds)
                                                          : windowed ? -1 : 600);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine.QuitRequested() && (frames < 0 || engine.framesRun() < frames)) {
      if (menuRounds > 0 ? bot->MenusFinished() : options.autoplay && recorder->Finished()) break;
      if (tour && tour->Finished()) break;
      float dt = eo.frameTime;
      if (windowed) {
        // A window runs in real time, at most 60 frames a second; a stall counts as
        // at most a tenth of a second of game time.
        auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(eo.frameTime));
        std::this_thread::sleep_until(due);
        auto now = Clock::now();
        dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
      } else if (auto* clock = dynamic_cast<ManualClock*>(&Time::CurrentClock())) {
        clock->Advance(eo.frameTime);
      }
      engine.Frame(dt);
      if (engine.framesRun() == 1 && engine.LastLoadFailed()) {
        // Nothing to play: the loader has said why.
        Log::Error("the start scene \"{}\" cannot be loaded", start);
        exitCode = 1;
        break;
      }
    }
    if (!options.screenshot.empty()) {
      if (!render->lastFrameDrawn()) render->DrawScreen(engine.scene());
      if (!render->SaveScreenshot(options.screenshot)) exitCode = 1;
    }
    recorder->WriteReport();
    if (tour && tour->shotsTaken() > 0) RunReport::Set("tourShots", tour->shotsTaken());
    if (bot) bot->WriteReport();
    RunReport::Set("frames", engine.framesRun());
    RunReport::Set("scene", engine.scene().name());
    RunReport::Set("sceneIndex", engine.scene().buildIndex());
  }
  Assets::Clear();
  RunReport::Set("seed", options.seed);
  RunReport::Set("warnings", Log::WarningCount());
  RunReport::Set("errors", Log::ErrorCount());
  RunReport::Set("persistentStore", Store::Current().IsPersistent());
  Store::SetCurrent(nullptr);
  if (!options.report.empty() && !RunReport::WriteTo(options.report)) exitCode = 1;
  return exitCode;
}
