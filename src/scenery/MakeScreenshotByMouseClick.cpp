/*
 * A key press in OnFrame leads to TakeScreenshot, which checks for a renderer and a writable
 * folder before it hands the capture to the render module. Both failures return before the counter
 * moves, so numbers are used up only by requested captures.
 */
#include "scenery/MakeScreenshotByMouseClick.h"

#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderModule.h"
#include "engine/store/DataDirectory.h"

using namespace engine;

ENGINE_REGISTER(MakeScreenshotByMouseClick) {
  r.Field("mainCamera", &MakeScreenshotByMouseClick::mainCamera);
  r.Field("counter", &MakeScreenshotByMouseClick::counter);
  r.Method("TakeScreenshot", &MakeScreenshotByMouseClick::TakeScreenshot);
}

std::filesystem::path MakeScreenshotByMouseClick::Folder() {
  std::string dir = Engine::Exists() ? Engine::Current().options().dataDir : std::string();
  // A data directory given in the engine's options takes the place of the default one.
  std::filesystem::path base = dir.empty() ? DefaultDataDirectory() : std::filesystem::path(dir);
  return base / "screenshots";
}

std::string MakeScreenshotByMouseClick::FileName() const {
  Camera* camera = mainCamera ? mainCamera.get() : Camera::Primary();
  int w = camera ? camera->pixelWidth() : 0;
  int h = camera ? camera->pixelHeight() : 0;
  std::string scene = Engine::Exists() ? Engine::Current().scene().name() : std::string();
  // Counter 1, a 1920x1080 camera and a scene called Demo give
  // "Sreenshot01_1920x1080__SceneIDDemo.png". Without a camera the size reads 0x0.
  return fmt::format("Sreenshot{:02}_{}x{}__SceneID{}.png", counter, w, h, scene);
}

bool MakeScreenshotByMouseClick::TakeScreenshot() {
  auto* render = Engine::Exists() ? Engine::Current().GetModule<RenderModule>() : nullptr;
  if (!render) {
    Log::Error("MakeScreenshotByMouseClick: no renderer runs, so there is no frame to save");
    return false;
  }
  const std::filesystem::path folder = Folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A failed creation stops the test at `ec`, so its message is still there for the log.
  if (ec || !std::filesystem::is_directory(folder, ec) || access(folder.c_str(), W_OK) != 0) {
    Log::Error("MakeScreenshotByMouseClick: cannot write screenshots to \"{}\"{}", folder.string(),
               ec ? ": " + ec.message() : std::string());
    return false;
  }
  render->CaptureFrame((folder / FileName()).string());
  ++counter;
  return true;
}

void MakeScreenshotByMouseClick::OnFrame() {
  if (Input::KeyPressed(KeyCode::R)) TakeScreenshot();
}
