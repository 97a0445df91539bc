#include "engine/render/RenderModule.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenshotWriter.h"
#include "engine/render/Window.h"
#include "engine/render/gpu/GlBackend.h"

namespace engine {
namespace {
RenderSettings FromEngine() {
  RenderSettings s;
  if (Engine::Exists()) {
    const EngineOptions& o = Engine::Current().options();
    s.width = o.width;
    s.height = o.height;
    s.headless = o.headless;
    s.gpu = o.gpuDrawing;
    if (!o.title.empty()) s.title = o.title;
  }
  return s;
}
}  // namespace

RenderModule::RenderModule() : RenderModule(FromEngine()) {}

RenderModule::RenderModule(const RenderSettings& settings) : settings_(settings) {
  if (settings_.width <= 0 || settings_.height <= 0) {
    Log::Error("RenderModule: size {}x{} is not valid; using 1280x720", settings_.width, settings_.height);
    settings_.width = 1280;
    settings_.height = 720;
  }
  screen_ = std::make_shared<Texture>(settings_.width, settings_.height, Rgba8{0, 0, 0, 255});
  screen_->name = "Screen";
  Screen::SetTarget(screen_.get());
  if (!settings_.headless) {
    window_ = std::make_unique<Window>();
    if (!window_->Open(settings_.title, settings_.width, settings_.height, WindowOptions{.gpu = settings_.gpu}))
      window_.reset();
  } else if (settings_.gpu) {
    offscreen_ = std::make_unique<Window>();
    if (!offscreen_->Open(settings_.title, settings_.width, settings_.height,
                          WindowOptions{.gpu = true, .offscreen = true}))
      offscreen_.reset();
  }
  if (settings_.gpu) StartGpu();
}

Window* RenderModule::gpuWindow() const {
  if (window_ && window_->hasGpu()) return window_.get();
  if (offscreen_ && offscreen_->hasGpu()) return offscreen_.get();
  return nullptr;
}

void RenderModule::StartGpu() {
  if (gpuWindow()) {
    gpu_ = std::make_unique<gl::GlBackend>();
    if (gpu_->Start()) {
      recording_ = std::make_unique<DrawRecording>(*screen_, gpu_->textures());
      gpuFrame_ = std::make_shared<Texture>();
      gpuFrame_->name = "GPU frame";
      Log::Info("Drawing the screen on the GPU: {}", gpu_->description());
      return;
    }
    gpu_.reset();
  }
  Log::Warning("GPU drawing is not available (no usable OpenGL context); drawing in software");
  offscreen_.reset();
  if (window_ && window_->hasGpu()) {
    // The window was made for OpenGL; the software frames need one with SDL's renderer.
    window_ = std::make_unique<Window>();
    if (!window_->Open(settings_.title, settings_.width, settings_.height)) window_.reset();
  }
}

RenderModule::~RenderModule() {
  numberedShots_.reset();  // writes what is still queued
  if (Screen::target() == screen_.get()) Screen::SetTarget(nullptr);
  Graphics::ClearQueuedMeshes();
  DrawRecording::Stop();
  recording_.reset();
  gpu_.reset();  // before its context goes with the window
  offscreen_.reset();
  window_.reset();
}

bool RenderModule::hasWindow() const { return window_ != nullptr; }

void RenderModule::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("RenderModule::SetSize: {}x{} is not valid", width, height);
    return;
  }
  // Only the wish is stored; DrawScreen resizes the texture, so until then screen() keeps its old
  // size.
  settings_.width = width;
  settings_.height = height;
}

void RenderModule::OnInput() {
  if (!window_) return;
  window_->PumpEvents([this](const SDL_Event& e) {
    if (e.type == SDL_QUIT && Engine::Exists()) Engine::Current().RequestQuit();
    onSdlEvent.Invoke(e);
  });
}

void RenderModule::RunOverlay(Event<Texture&>& pass) {
  if (pass.empty()) return;
  Texture& s = *screen_;
  PixelRect whole = s.Bounds();
  ImmediateDraw::TargetScope scope(s, Mat4::Ortho(0, float(s.width()), 0, float(s.height()), -1, 100),
                                   Mat4::Identity(), whole);
  // The earlier target is put back after the pass, so an overlay leaves the global drawing target
  // as it found it.
  Texture* previous = Graphics::activeTarget();
  Graphics::SetActiveTarget(&s);
  pass.Invoke(s);
  Graphics::SetActiveTarget(previous);
}

namespace {
// The enabled cameras of one group, by depth.
std::vector<Camera*> CameraGroup(Scene& scene, bool textureCameras) {
  std::vector<Camera*> cameras;
  for (Camera* c : scene.FindAll<Camera>())
    if (c->enabled() && (c->targetTexture.get() != nullptr) == textureCameras) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cameras;
}

// Renders the enabled cameras of one group, by depth.
void RenderCameraGroup(Scene& scene, bool textureCameras) {
  for (Camera* c : CameraGroup(scene, textureCameras)) {
    // A camera switched off by an earlier camera's after-render step no longer renders.
    if (!c->alive() || !c->IsLive()) continue;
    c->Render();
  }
}

// Cameras drawing into render textures go first, so whatever they produce in a frame (an
// erased picture read back into a sprite) is what the screen cameras show in that frame.
void RenderCameras(Scene& scene, bool screenCameras) {
  RenderCameraGroup(scene, true);
  if (screenCameras) RenderCameraGroup(scene, false);
}
}  // namespace

void RenderModule::DrawScreenPasses(Scene& scene) {
  // Black where no camera draws; not needed when the first screen camera clears the whole
  // screen anyway (with an opaque colour: the screen's clear always is). Both full-screen
  // passes are split over the rasteriser's threads.
  RenderCameraGroup(scene, true);
  const Camera* first = nullptr;
  for (Camera* c : CameraGroup(scene, false))
    if (c->alive() && c->IsLive()) {
      first = c;
      break;
    }
  const bool firstClearsAll =
      first && first->clearMode == ClearMode::Colour && first->pixelRect() == screen_->Bounds();
  if (!firstClearsAll) Rasterizer(*screen_).Clear(Rgba8{0, 0, 0, 255});
  RenderCameraGroup(scene, false);
  RunOverlay(onDrawCanvases);
  RunOverlay(onDrawLabels);
  // What is shown is opaque, whatever an erase or a replace left in the alpha channel (a
  // frame drawn only with blends that keep opaque pixels opaque needs nothing here).
  Rasterizer(*screen_).MakeOpaque();
}

void RenderModule::DrawScreen(Scene& scene) {
  if (screen_->width() != settings_.width || screen_->height() != settings_.height)
    screen_->Resize(settings_.width, settings_.height);
  Screen::SetTarget(screen_.get());
  lastFrameOnGpu_ = gpu_ != nullptr;
  if (!gpu_) {
    DrawScreenPasses(scene);
    screen_->Apply();
    return;
  }
  recording_->Clear();
  DrawRecording::Start(*recording_);
  DrawScreenPasses(scene);
  DrawRecording::Stop();
  int w = 0, h = 0;
  gpuWindow()->DrawableSize(w, h);
  gpu_->Draw(*recording_, w, h);
  // A frame is read back while it is still in the back buffer: for a screenshot, or in runs
  // without a window, where frames are only drawn for their pictures.
  if (readBackEveryFrame_ || readBackDue_ || !window_ || !captures_.empty()) gpu_->ReadFrame(*gpuFrame_);
  else if (!gpuFrame_->Empty()) gpuFrame_->Resize(0, 0);  // an older frame is no screenshot of this one
}

void RenderModule::OnRender(Scene& scene) {
  bool screenshotDue = screenshotEvery_ > 0 && (framesPresented_ + 1) % screenshotEvery_ == 0;
  lastFrameDrawn_ = drawScreen_ || window_ || screenshotDue || !captures_.empty();
  readBackDue_ = screenshotDue;
  if (lastFrameDrawn_) {
    DrawScreen(scene);
  } else {
    Screen::SetTarget(screen_.get());
    RenderCameras(scene, false);
  }
  readBackDue_ = false;

  if (window_ && window_->hasGpu()) window_->SwapGpu();
  else if (window_) window_->Present(*screen_);
  ++framesPresented_;
  std::vector<std::string> captures;
  captures.swap(captures_);
  for (const std::string& path : captures) SaveScreenshot(path);
  if (screenshotEvery_ > 0 && framesPresented_ % screenshotEvery_ == 0) {
    std::string path;
    try {
      path = fmt::format(fmt::runtime(screenshotPattern_), framesPresented_);
    } catch (const fmt::format_error& e) {
      Log::Error("RenderModule: screenshot pattern \"{}\" is not valid ({}); numbered screenshots stop",
                 screenshotPattern_, e.what());
      screenshotEvery_ = 0;
      return;
    }
    if (!numberedShots_) numberedShots_ = std::make_unique<ScreenshotWriter>();
    // A GPU frame due for a numbered screenshot was read back as it was drawn.
    numberedShots_->Write(lastFrameOnGpu_ ? *gpuFrame_ : *screen_, path);
  }
}

void RenderModule::FinishScreenshots() {
  if (numberedShots_) numberedShots_->Finish();
}

int RenderModule::failedScreenshots() const {
  return failedScreenshots_ + (numberedShots_ ? numberedShots_->failed() : 0);
}

void RenderModule::OnFrameEnd() { Graphics::ClearQueuedMeshes(); }

Vec2 RenderModule::WindowToScreen(Vec2 p) const {
  if (window_) return window_->WindowToFrame(p, screen_->width(), screen_->height());
  // Flips y about the screen height: in a 720-pixel screen, y = 100 from the top becomes 620 from
  // the bottom.
  return {p.x, float(screen_->height()) - p.y};
}

bool RenderModule::SaveScreenshot(const std::string& path) const {
  if (lastFrameOnGpu_ && gpuFrame_->Empty()) {
    Log::Error("RenderModule: no GPU frame was read back for the screenshot {}", path);
    ++failedScreenshots_;
    return false;
  }
  if (!SaveTexturePng(lastFrameOnGpu_ ? *gpuFrame_ : *screen_, path)) {
    ++failedScreenshots_;
    return false;
  }
  Log::Info("Screenshot written to {}", path);
  return true;
}

bool RenderModule::SaveReferenceScreenshot(Scene& scene, const std::string& path) {
  Screen::SetTarget(screen_.get());
  DrawScreenPasses(scene);
  screen_->Apply();
  if (!SaveTexturePng(*screen_, path)) return false;
  Log::Info("Software reference picture written to {}", path);
  return true;
}

void RenderModule::SetScreenshotEvery(int frames, const std::string& pattern) {
  screenshotEvery_ = std::max(0, frames);
  // Any opening brace counts as a field, so such a pattern is kept as given and is first checked
  // when a screenshot is due.
  screenshotPattern_ = pattern.find('{') == std::string::npos ? NumberedPattern(pattern) : pattern;
}

// A name without an extension gets ".png": "out/shot" becomes "out/shot_{:05}.png", and frame 42
// is written to "out/shot_00042.png".
std::string RenderModule::NumberedPattern(const std::string& file) {
  std::filesystem::path p(file);
  std::string ext = p.extension().string();
  if (ext.empty()) ext = ".png";
  std::filesystem::path stem = p.parent_path() / p.stem();
  return stem.string() + "_{:05}" + ext;
}

}  // namespace engine
