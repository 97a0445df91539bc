#pragma once
// The rendering stage of the frame. OnRender draws every enabled camera that has a target
// texture, then every one that draws the screen, each group in increasing depth (so what a
// render-texture camera makes in a frame is what the screen shows in that frame); then the
// overlay passes (`onDrawCanvases` for UI canvases, `onDrawLabels` for debug labels), each
// handed the screen texture with immediate drawing set up in screen pixels; then presents the
// screen in the window. Headless runs (or when no window can open) skip only the window.
//
// It also owns the SDL event pump: OnInput hands every SDL event to `onSdlEvent` (add the
// render module before any module that reads input) and turns a quit request into
// Engine::RequestQuit. Queued one-frame meshes are dropped at the end of the frame.
//
// Screenshots: SaveScreenshot writes the last presented frame as a PNG; SetScreenshotEvery
// writes one every N presented frames, numbered through an fmt pattern ("shots/f_{:05}.png"),
// encoded off the frame's thread in order (FinishScreenshots waits for them; the module's end
// does too);
// CaptureFrame writes the frame of the current render stage, which is drawn for it even
// when headless runs would skip drawing it.
//
// Drawing backends: the software rasteriser draws the screen texture by default. With GPU
// drawing asked for and an OpenGL context to be had (the window's, or an offscreen one in runs
// without a window), the screen's drawing is recorded instead and drawn by the GPU at the
// window's drawable size; render-texture cameras keep drawing in software, as the CPU reads
// their pictures. Screenshots of GPU frames are the GPU's pixels read back.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"

union SDL_Event;

namespace engine {

class ScreenshotWriter;
class Window;
class DrawRecording;
namespace gl {
class GlBackend;
}

struct RenderSettings {
  int width = 1280;
  int height = 720;
  bool headless = true;
  std::string title = "Game";  // the window's title
  bool gpu = false;             // draw the screen with the GPU backend where one can start
};

class RenderModule : public EngineModule {
 public:
  // Size and headless flag from the running engine's options.
  RenderModule();
  explicit RenderModule(const RenderSettings& settings);
  ~RenderModule() override;

  void OnInput() override;
  void OnRender(Scene& scene) override;
  void OnFrameEnd() override;

  // The screen texture (the game's size, not the window's).
  Texture& screen() { return *screen_; }
  const Texture& screen() const { return *screen_; }
  // New game size; the screen texture is resized before the next render.
  void SetSize(int width, int height);
  bool hasWindow() const;
  // Whether the screen is drawn by the GPU backend (null: the software rasteriser).
  gl::GlBackend* gpu() const { return gpu_.get(); }
  // Keeps a read-back copy of every GPU frame, so a screenshot can be taken after the frame
  // was shown (a windowed run that writes a screenshot at its end).
  void SetFrameReadBack(bool keep) { readBackEveryFrame_ = keep; }
  int framesPresented() const { return framesPresented_; }

  // A window point (top-left origin) as a screen pixel (bottom-left origin); without a window
  // the point is only flipped.
  Vec2 WindowToScreen(Vec2 windowPoint) const;

  // Without a window, frames nobody looks at need not be drawn: with screen drawing off,
  // only cameras that render into textures (their results are game state) run, except on
  // frames due for a numbered screenshot. DrawScreen draws the current scene on demand.
  void SetScreenDrawing(bool draw) { drawScreen_ = draw; }
  void DrawScreen(Scene& scene);
  bool lastFrameDrawn() const { return lastFrameDrawn_; }

  // Writes the last presented frame; false (and an error) when it cannot.
  bool SaveScreenshot(const std::string& path) const;
  // How many screenshots (asked for, numbered or captured) could not be written so far; the
  // numbered ones count once FinishScreenshots has waited for them.
  int failedScreenshots() const;
  // Draws the current scene once more with the software rasteriser, whichever backend draws
  // the frames, and writes that reference picture: beside a GPU screenshot of the same frame,
  // the two show what the backends make of the same state.
  bool SaveReferenceScreenshot(Scene& scene, const std::string& path);
  // Every `frames` presented frames, the frame is written to `pattern` formatted with the
  // frame's number (1 for the first presented frame); 0 switches it off. A pattern without a
  // "{}" field gets "_{:05}" before its extension.
  void SetScreenshotEvery(int frames, const std::string& pattern);
  // Waits until every numbered screenshot asked for so far is written.
  void FinishScreenshots();
  // Asks for the frame rendered in this frame's render stage (the next one, when asked
  // after it) to be written to `path`; failures are logged by SaveScreenshot.
  void CaptureFrame(const std::string& path) { captures_.push_back(path); }
  size_t pendingCaptures() const { return captures_.size(); }
  // "out/shot.png" -> "out/shot_{:05}.png".
  static std::string NumberedPattern(const std::string& file);

  Event<const SDL_Event&> onSdlEvent;
  Event<Texture&> onDrawCanvases;
  Event<Texture&> onDrawLabels;

 private:
  void RunOverlay(Event<Texture&>& pass);
  void DrawScreenPasses(Scene& scene);
  void StartGpu();
  Window* gpuWindow() const;
  RenderSettings settings_;
  std::shared_ptr<Texture> screen_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Window> offscreen_;  // the GPU context of a run without a window
  std::unique_ptr<gl::GlBackend> gpu_;
  std::unique_ptr<DrawRecording> recording_;
  std::shared_ptr<Texture> gpuFrame_;  // the last GPU frame read back
  bool lastFrameOnGpu_ = false;
  bool readBackEveryFrame_ = false;
  bool readBackDue_ = false;
  int framesPresented_ = 0;
  bool drawScreen_ = true;
  bool lastFrameDrawn_ = false;
  int screenshotEvery_ = 0;
  std::string screenshotPattern_;
  std::vector<std::string> captures_;
  mutable int failedScreenshots_ = 0;
  std::unique_ptr<ScreenshotWriter> numberedShots_;  // made when first needed
};

}  // namespace engine
