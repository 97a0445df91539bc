#include "app/GameSession.h"

#include <algorithm>

#include "app/AutoplayBot.h"
#include "app/GameTypes.h"
#include "app/LayoutAudit.h"
#include "app/MatchRecorder.h"
#include "app/PanelOpener.h"
#include "app/SaveProblemBanner.h"
#include "app/ShowcaseTour.h"
#include "online/OnlineDuel.h"

#include "engine/ads/AdModule.h"
#include "engine/ads/AdService.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/project/ProjectSettings.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderModule.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UiModule.h"
#include "progression/MatchMode.h"
#include "progression/SavedProgress.h"

using namespace engine;

namespace {
// An autoplay run ends when its match has ended and the result was shown.
constexpr int kAutoplayFrameCap = 60 * 60 * 20;

EngineOptions EngineOptionsFrom(const CommandLine& options) {
  EngineOptions eo;
  eo.headless = options.headless;
  eo.width = options.width;
  eo.height = options.height;
  eo.seed = options.seed;
  eo.dataDir = options.dataDir;
  eo.gpuDrawing = options.GpuDrawing();
  return eo;
}
}  // namespace

GameSession::GameSession(const CommandLine& options) : options_(options) {}

void GameSession::OpenStore(const EngineOptions& eo) {
  // A headless run without a data directory is a test or a demonstration: it plays on a
  // throwaway store, so it never reads or changes the player's own save.
  if (eo.headless && eo.dataDir.empty()) {
    throwawayStore_ = true;
    Store::SetCurrent(KeyValueStore::InMemory());
    Log::Info("headless run without --data-dir: playing on a throwaway store (nothing is saved)");
    return;
  }
  // Progress lives in the key-value store; a file that cannot be used is left alone and
  // the store logs that it runs in memory.
  Store::SetCurrent(KeyValueStore::Open(StoreFileIn(eo.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(eo.dataDir))));
}

std::filesystem::path GameSession::DataFolder(const EngineOptions& eo) const {
  if (throwawayStore_) return std::filesystem::temp_directory_path() / "cratered";
  return eo.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(eo.dataDir);
}

GameSession::~GameSession() { PictureCache::SetFolder({}); }

std::optional<int> GameSession::Start() {
  RegisterGameTypes(TypeRegistry::Global());
  // The game's layers, tags, sorting layers, names and scene list.
  const ProjectSettings project = InstallProject();
  EngineOptions eo = EngineOptionsFrom(options_);
  eo.title = project.title;
  if (options_.twoPlayers) MatchModes::Set(MatchMode::TwoPlayers);
  if (eo.headless || fixedSteps_) Time::SetClock(std::make_unique<ManualClock>(SystemWallTicks()));

  std::string start = options_.scene.empty() ? "0" : options_.scene;
  // The whole command line is accepted before the store is opened: a refused run leaves
  // the save folder alone.
  if (BuildList::IndexOf(start) < 0) {
    Log::Error("no scene \"{}\" in the build list ({} scenes)", start, BuildList::Count());
    return 2;
  }
  OpenStore(eo);
  // Rasterised art is kept in the data folder between runs (a throwaway run's in a temporary
  // folder of the game's own), so that later starts skip rasterising it.
  PictureCache::SetFolder(DataFolder(eo) / "cache" / "pictures");

  engine_ = std::make_unique<Engine>(eo);
  Engine& engine = *engine_;
  // The render module pumps window events, so it goes before input.
  render_ = engine.AddModule(std::make_unique<RenderModule>());
  engine.AddModule(std::make_unique<InputModule>());
  engine.AddModule(std::make_unique<PhysicsWorld>());
  engine.AddModule(std::make_unique<UiModule>());
  engine.AddModule(std::make_unique<AudioModule>(eo.headless || !render_->hasWindow()));
  engine.AddModule(std::make_unique<AdModule>());
  // The stand-in ad service shows its own panel; test mode, as no real network exists.
  AdService::Initialize("cratered", true);
  recorder_ = engine.AddModule(std::make_unique<MatchRecorder>());
  engine.AddModule(std::make_unique<SaveProblemBanner>());
  if (!options_.report.empty()) layout_ = engine.AddModule(std::make_unique<LayoutAudit>());
  if (!options_.openPanel.empty()) opener_ = engine.AddModule(std::make_unique<PanelOpener>(options_.openPanel));
  {
    // Online duels start from the menu, or from the command line: then the lobby is the
    // main menu and the host's --scene is the level both will play.
    OnlineDuel::Options online;
    online.start = options_.online();
    online.host = options_.onlineHost;
    online.code = options_.onlineJoin;
    online.level = options_.scene.empty() ? "Desert" : options_.scene;
    online.tankName = Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault);
    online.relay.url = options_.relay;
    online.relay.delayMs = options_.onlineDelayMs;
    online.relay.jitterMs = options_.onlineJitterMs;
    online.relay.resumeSeconds = options_.onlineGrace;
    online.graceSeconds = options_.onlineGrace;
    online.headless = eo.headless;
    online.cutAtTurn = options_.onlineCutTurn;
    online.leaveAtTurn = options_.onlineLeaveTurn;
    online_ = engine.AddModule(std::make_unique<OnlineDuel>(std::move(online)));
    if (options_.online()) start = "0";
  }
  // Autoplay from the main menu (or with rounds asked for) plays the menus too; online, the
  // lobby leads to the battle by itself.
  menuRounds_ = !options_.autoplay || options_.online() ? 0
                : options_.rounds > 0                   ? options_.rounds
                : BuildList::IndexOf(start) == 0        ? 1
                                                        : 0;
  if (options_.autoplay)
    bot_ = engine.AddModule(std::make_unique<AutoplayBot>(menuRounds_, options_.online() ? options_.rounds : 0));
  // On the showcase a visitor's tour plays instead of a match; its pictures go next to the
  // screenshot file, or to the data directory's screenshots folder.
  if (options_.autoplay) {
    // (A throwaway run keeps them out of the player's data folder too.)
    const std::filesystem::path folder = DataFolder(eo);
    std::filesystem::path shots = !options_.screenshot.empty() ? std::filesystem::path(options_.screenshot)
                                                               : folder / "screenshots" / "showcase.png";
    tour_ = engine.AddModule(std::make_unique<ShowcaseTour>(shots));
  }
  // Headless frames are only drawn when a picture of them is wanted.
  if (!render_->hasWindow()) render_->SetScreenDrawing(false);
  // A GPU frame shown in a window is gone after the swap: keep copies for the final screenshot.
  if (render_->hasWindow() && render_->gpu() && !options_.screenshot.empty()) render_->SetFrameReadBack(true);
  if (options_.screenshotEvery > 0 && !options_.screenshot.empty())
    render_->SetScreenshotEvery(options_.screenshotEvery, RenderModule::NumberedPattern(options_.screenshot));
  engine.LoadScene(start);
  windowed_ = render_->hasWindow();
  if (!windowed_ && !eo.headless) Log::Info("no window could open: running headless");
  frameLimit_ = options_.frames.value_or(options_.autoplay ? kAutoplayFrameCap * std::max(1, menuRounds_)
                                                          : windowed_ ? -1 : 600);
  return std::nullopt;
}

float GameSession::frameSeconds() const { return engine_ ? engine_->options().frameTime : 1.0f / 60.0f; }

bool GameSession::Running() const {
  if (!engine_ || finished_ || failedExit_ != 0 || engine_->QuitRequested()) return false;
  if (tour_ && tour_->Finished()) return false;
  if (options_.online() && (online_->Failed() || online_->Left()) && !windowed_) return false;
  // Online, the run waits until the other device has the end of the match too.
  if (options_.online() && options_.autoplay && recorder_->Finished()) {
    // With rounds asked for, the bot plays that many matches in the room (PLAY AGAIN).
    // The match under way is played to its end here even when the friend has gone.
    const bool more = online_->Active() && (!online_->MatchOver() ||
                                            (!online_->FriendLeft() && online_->matches() < options_.rounds));
    return (more || !online_->Settled()) && framesRun() < frameLimit_;
  }
  if (frameLimit_ >= 0 && engine_->framesRun() >= frameLimit_) return false;
  return !(menuRounds_ > 0 ? bot_->MenusFinished() : options_.autoplay && recorder_->Finished());
}

void GameSession::Step(float realSeconds) {
  float dt = engine_->options().frameTime;
  if (windowed_ && !fixedSteps_) {
    dt = realSeconds;
  } else if (auto* clock = dynamic_cast<ManualClock*>(&Time::CurrentClock())) {
    clock->Advance(dt);
  }
  engine_->Frame(dt);
  if (engine_->framesRun() == 1 && engine_->LastLoadFailed()) {
    // Nothing to play: the loader has said why.
    Log::Error("the start scene \"{}\" cannot be loaded", options_.scene.empty() ? "0" : options_.scene);
    failedExit_ = 1;
  }
}

void GameSession::Resize(int width, int height) {
  if (render_) render_->SetSize(width, height);
}

int GameSession::framesRun() const { return engine_ ? engine_->framesRun() : 0; }

int GameSession::Finish() {
  if (finished_ || !engine_) return 2;
  finished_ = true;
  int exitCode = failedExit_;
  if (options_.online() && online_->Failed()) exitCode = 3;
  if (!options_.screenshot.empty()) {
    if (!render_->lastFrameDrawn()) render_->DrawScreen(engine_->scene());
    if (!render_->SaveScreenshot(options_.screenshot)) exitCode = 1;
  }
  render_->FinishScreenshots();
  if (const int failed = render_->failedScreenshots(); failed > 0) {
    Log::Error("{} screenshot{} could not be written", failed, failed > 1 ? "s" : "");
    RunReport::Set("failedScreenshots", failed);
    exitCode = 1;
  }
  if (!options_.referenceScreenshot.empty() &&
      !render_->SaveReferenceScreenshot(engine_->scene(), options_.referenceScreenshot))
    exitCode = 1;
  recorder_->WriteReport();
  if (layout_) layout_->WriteReport();
  if (opener_) opener_->WriteReport();
  if (tour_ && tour_->shotsTaken() > 0) RunReport::Set("tourShots", tour_->shotsTaken());
  if (bot_) bot_->WriteReport();
  if (online_) online_->WriteReport();
  RunReport::Set("frames", engine_->framesRun());
  RunReport::Set("scene", engine_->scene().name());
  RunReport::Set("sceneIndex", engine_->scene().buildIndex());
  engine_.reset();
  render_ = nullptr;
  recorder_ = nullptr;
  layout_ = nullptr;
  opener_ = nullptr;
  bot_ = nullptr;
  tour_ = nullptr;
  online_ = nullptr;
  Assets::Clear();
  RunReport::Set("seed", options_.seed);
  RunReport::Set("warnings", Log::WarningCount());
  RunReport::Set("errors", Log::ErrorCount());
  // Writes still failing get a last try; what does not reach the file now is lost.
  KeyValueStore& store = Store::Current();
  store.Flush();
  RunReport::Set("persistentStore", store.IsPersistent());
  if (throwawayStore_) RunReport::Set("throwawayStore", true);
  if (const std::string problem = store.SaveProblem(); !problem.empty()) RunReport::Set("storeProblem", problem);
  RunReport::Set("storeLostWrites", store.LostWrites());
  if (store.LostWrites()) {
    Log::Error("store: progress made in this run was not saved ({})", store.SaveProblem());
    // A run without a player to see the banner says it through its exit code.
    if (!windowed_) exitCode = 1;
  }
  // The coins the run leaves stored (the next run starts from them): the balance, and what
  // the last won battle earned.
  RunReport::Set("coins", store.GetInt(SavedProgress::kCoins, SavedProgress::kCoinsDefault));
  RunReport::Set("coinsEarned", store.GetInt(SavedProgress::kCoinsEarned, SavedProgress::kCoinsEarnedDefault));
  Store::SetCurrent(nullptr);
  if (!options_.report.empty() && !RunReport::WriteTo(options_.report)) exitCode = 1;
  return exitCode;
}
