#pragma once
// The SDL2 window that shows finished frames: resizable, the frame scaled to fit and
// letterboxed to keep its aspect. In a web page the window is the canvas, at the frame's size.
// A window for GPU drawing carries an OpenGL ES 2 (or desktop OpenGL 2.1) context instead of
// an SDL renderer; an offscreen one is never shown (GPU frames of runs without a window).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

struct WindowOptions {
  bool gpu = false;        // an OpenGL context; without one the window falls back to SDL's renderer
  bool offscreen = false;  // nothing shown (SDL's offscreen driver); only with gpu
  bool vsync = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window (initialising SDL video); false with a warning when there is no display.
  bool Open(const std::string& title, int width, int height, const WindowOptions& options = {});
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Shows `frame` (rows bottom-up, flipped for SDL) letterboxed in the window.
  void Present(const Texture& frame);
  // Whether the window has a current OpenGL context (Open with gpu, and one could be made).
  bool hasGpu() const { return context_ != nullptr || webglContext_ > 0; }
  // The size of the GL drawable in pixels (the screen's own pixels on high-density displays;
  // in a page, the canvas is first sized to its place on the page times the pixel ratio).
  void DrawableSize(int& width, int& height);
  // Shows what was drawn with OpenGL since the last swap.
  void SwapGpu();
  // Hands every pending SDL event to `handler`.
  void PumpEvents(const std::function<void(const SDL_Event&)>& handler);
  // A point in window coordinates (top-left origin) as a pixel of the frame (bottom-left
  // origin); points in the letterbox bars fall outside 0..frame size.
  Vec2 WindowToFrame(Vec2 windowPoint, int frameWidth, int frameHeight) const;

 private:
  // The frame's place in an area of the given size.
  static Rect Letterbox(int areaWidth, int areaHeight, int frameWidth, int frameHeight);
  // Copies the frame straight into the window's own pixels (the browser build, where they
  // have the frame's byte order and the page does the scaling).
  void PresentToSurface(const Texture& frame);
  bool OpenGpu(const std::string& title, int width, int height, const WindowOptions& options);
  bool presentsToSurface_ = false;
  void* context_ = nullptr;  // SDL_GLContext
  intptr_t webglContext_ = 0;  // the page's WebGL context
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  std::vector<uint32_t> staging_;
};

}  // namespace engine
