// The browser's entry point. The page turns its parameters into command-line options
// (web/page.js), so the game parses them as on the desktop; then one frame runs per
// animation frame of the page, in real time (with `autoplay`, in fixed steps, so that a seed
// plays the same match as on the desktop). After a frame that committed a store write the
// data folder goes to IndexedDB, and the game waits for that copy before its next frame.
// When the run ends the report goes to the page (Module.crateredRunEnded), which puts it on
// `window` and in the console.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include <nlohmann/json.hpp>

#include "engine/core/RunReport.h"
#include "engine/store/Store.h"
#include "online/OnlineDuel.h"
#include "platform-web/BrowserStorage.h"

namespace {

std::unique_ptr<GameSession> gSession;
std::unique_ptr<BrowserStorage> gStorage;
double gLastFrameMs = 0;

void HandReportToPage(int exitCode) {
  std::string json = engine::RunReport::Data().dump();
  EM_ASM(
      {
        if (Module.crateredRunEnded) Module.crateredRunEnded(UTF8ToString($0), $1);
      },
      json.c_str(), exitCode);
}

void SaveCommits() {
  if (gStorage->CommittedSinceSave()) gStorage->Save();
}

void RunFrame() {
  double now = emscripten_get_now();
  if (BrowserStorage::SaveInProgress()) {
    // The last commit is not in IndexedDB yet: this animation frame shows the game as it was.
    EM_ASM({ Module.crateredFrameHeld(); });
    return;
  }
  // A stall (a hidden tab, say) counts as at most a tenth of a second of game time.
  float dt = std::clamp(float((now - gLastFrameMs) / 1000.0), 0.0f, 0.1f);
  gLastFrameMs = now;
  if (gSession->Running()) {
    gSession->Step(dt);
    SaveCommits();
    // How far the game is and how long its frame took (the rest of the frame's time is the
    // browser's), for the page and its tests.
    EM_ASM({ Module.crateredFrameDone($0, $1); }, gSession->framesRun(), emscripten_get_now() - now);
    return;
  }
  emscripten_cancel_main_loop();
  // The window closes with the engine; the page keeps the last frame on screen.
  EM_ASM({ Module.crateredKeepLastFrame(); });
  int exitCode = gSession->Finish();
  gSession.reset();
  SaveCommits();
  HandReportToPage(exitCode);
}

}  // namespace

// What the store holds, as a JSON object (the page's tests compare it across reloads).
extern "C" EMSCRIPTEN_KEEPALIVE const char* cratered_store_entries() {
  static std::string json;
  nlohmann::json entries = nlohmann::json::object();
  for (const auto& [key, value] : engine::Store::Current().Entries()) {
    std::visit([&, &key = key](const auto& v) { entries[key] = v; }, value);
  }
  json = entries.dump();
  return json.c_str();
}

// The page went out of sight (its frames stop until it shows again), or the browser lost the
// network (a socket may take minutes to notice): an online battle drops its connection now and
// resumes it as soon as it can.
extern "C" EMSCRIPTEN_KEEPALIVE void cratered_connection_doubtful() {
  if (OnlineDuel* duel = OnlineDuel::Current()) duel->DropConnection();
}

// The page's screen changed shape (a phone turned, the browser's bars gone in full screen).
extern "C" EMSCRIPTEN_KEEPALIVE void cratered_resize(int width, int height) {
  if (gSession && width > 0 && height > 0) gSession->Resize(width, height);
}

int main(int argc, char** argv) {
  CommandLine options;
  if (auto code = ParseCommandLine(argc, argv, options)) {
    engine::RunReport::Set("error", "bad page parameters");
    HandReportToPage(*code);
    return *code;
  }
  gSession = std::make_unique<GameSession>(options);
  if (options.autoplay) gSession->UseFixedSteps();
  if (auto failure = gSession->Start()) {
    gSession.reset();
    HandReportToPage(*failure);
    return *failure;
  }
  gStorage = std::make_unique<BrowserStorage>(engine::Store::Current().Path());
  // Opening the store may have changed its file (a first start creates it, an older page's
  // WAL is folded in): that is saved before the first frame.
  gStorage->Save();
  gLastFrameMs = emscripten_get_now();
  // 0 frames a second: the browser's animation frames pace the loop. main returns at once;
  // the page keeps running the loop.
  emscripten_set_main_loop(RunFrame, 0, false);
  return 0;
}
