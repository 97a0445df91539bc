#include "engine/render/Window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/gpu/KeepDriverLoaded.h"

namespace engine {

Window::~Window() { Close(); }

bool Window::OpenGpu(const std::string& title, int width, int height, const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
  // The page's canvas gets a WebGL 1 context of its own (SDL's browser build has no OpenGL);
  // SDL keeps the canvas's events. The drawing buffer is kept after each frame, so that the
  // page can copy the last frame when the run ends.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!window_) return false;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_TRUE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  // Failures are negative numbers (or 0, by the version of the library).
  const intptr_t context = intptr_t(emscripten_webgl_create_context("#canvas", &attributes));
  if (context <= 0 || emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context)) !=
                          EMSCRIPTEN_RESULT_SUCCESS) {
    Log::Warning("Window: the canvas gives no WebGL context");
    if (context > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context));
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  webglContext_ = context;
  return true;
#else
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // OpenGL ES 2 first (phones, the browser, Mesa), then desktop OpenGL 2.1 with the same subset.
  struct Version {
    int profile, major, minor;
  };
  for (Version v : {Version{SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, Version{0, 2, 1}}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, v.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) break;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      SDL_GL_MakeCurrent(window_, context_);
      gl::KeepDriverLoaded();
      SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
      return true;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  Log::Warning("Window: no OpenGL context ({})", SDL_GetError());
  return false;
#endif
}

bool Window::Open(const std::string& title, int width, int height, const WindowOptions& options) {
  if (window_) return true;
  // Frames of runs without a window are drawn on SDL's offscreen driver, whatever the display.
  if (options.gpu && options.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
      Log::Warning("Window: cannot start SDL's offscreen video ({})", SDL_GetError());
      return false;
    }
    if (OpenGpu(title, width, height, options)) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Warning("Window: cannot start SDL video ({}); running headless", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; unless asked for by name
  // (SDL_VIDEODRIVER), that means there is no screen to open a window on.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    Log::Warning("Window: no display (SDL video driver \"{}\"); running headless", name);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
#ifdef __EMSCRIPTEN__
  // In a web page the canvas keeps the frame's size in pixels; the page scales it to the
  // screen, so frames are shown without a scaling pass of our own.
  const Uint32 flags = 0;
#else
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (options.gpu && OpenGpu(title, width, height, options)) return true;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window_) {
#ifdef __EMSCRIPTEN__
    presentsToSurface_ = SDL_GetWindowSurface(window_) != nullptr;
#endif
    if (!presentsToSurface_) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!window_ || (!renderer_ && !presentsToSurface_)) {
    Log::Warning("Window: cannot open a {}x{} window ({}); running headless", width, height, SDL_GetError());
    Close();
    return false;
  }
  return true;
}

void Window::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
#ifdef __EMSCRIPTEN__
  if (webglContext_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(webglContext_));
#endif
  webglContext_ = 0;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  bool hadVideo = window_ != nullptr || renderer_ != nullptr;
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  presentsToSurface_ = false;
  textureWidth_ = textureHeight_ = 0;
  if (hadVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Rect Window::Letterbox(int areaW, int areaH, int frameW, int frameH) {
  if (areaW <= 0 || areaH <= 0 || frameW <= 0 || frameH <= 0) return {0, 0, float(areaW), float(areaH)};
  // The smaller ratio makes the whole frame fit. A 320x240 frame in a 1920x1200 area has ratios 6
  // and 5, so it is drawn at 1600x1200 with x = 160 and y = 0.
  float scale = std::min(float(areaW) / float(frameW), float(areaH) / float(frameH));
  float w = frameW * scale, h = frameH * scale;
  return {std::floor((areaW - w) * 0.5f), std::floor((areaH - h) * 0.5f), w, h};
}

void Window::PresentToSurface(const Texture& frame) {
  // Fetched anew for each frame, because SDL invalidates the surface when the window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // Nothing is scaled here: a frame larger than the surface loses its right columns and bottom
  // rows.
  const int w = std::min(frame.width(), surface->w), h = std::min(frame.height(), surface->h);
  const Uint32 format = surface->format->format;
  const bool sameBytes = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888;
  SDL_LockSurface(surface);
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  // Top row first; our rows are stored bottom-up.
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = frame.Row(frame.height() - 1 - y);
    // The pitch is in bytes and may be more than w * 4, so rows are stepped by it.
    uint8_t* dst = pixels + size_t(y) * size_t(surface->pitch);
    if (sameBytes) std::memcpy(dst, row, size_t(w) * 4);
    else SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_ABGR8888, row, w * 4, format, dst, surface->pitch);
  }
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

void Window::Present(const Texture& frame) {
  if (frame.Empty()) return;
  if (presentsToSurface_) {
    PresentToSurface(frame);
    return;
  }
  if (!renderer_) return;
  if (!texture_ || textureWidth_ != frame.width() || textureHeight_ != frame.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                 frame.height());
    // The size is recorded only after success, and the null texture makes the next Present try
    // again.
    if (!texture_) {
      Log::Error("Window: cannot make a {}x{} texture: {}", frame.width(), frame.height(), SDL_GetError());
      return;
    }
    // The frame replaces what is under it, whatever its alpha holds.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = frame.width();
    textureHeight_ = frame.height();
  }
  // SDL wants the top row first; our rows are stored bottom-up.
  const int w = frame.width(), h = frame.height();
  staging_.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) std::memcpy(&staging_[size_t(y) * size_t(w)], frame.Row(h - 1 - y), size_t(w) * 4);
  SDL_UpdateTexture(texture_, nullptr, staging_.data(), w * 4);

  int outW = 0, outH = 0;
  // This size is in pixels, which on a high-DPI screen can exceed the window size that
  // WindowToFrame uses.
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  Rect box = Letterbox(outW, outH, w, h);
  SDL_Rect dst{int(box.x), int(box.y), int(std::lround(box.width)), int(std::lround(box.height))};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void Window::DrawableSize(int& width, int& height) {
  width = height = 0;
#ifdef __EMSCRIPTEN__
  if (webglContext_ <= 0) return;
  // The canvas's pixels follow its size on the page times the device pixel ratio (the
  // screen's own pixels), at the frame's aspect; changes of a pixel or two are let be, so
  // that the page's fitting of the canvas and this never chase each other.
  emscripten_get_canvas_element_size("#canvas", &width, &height);
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  int frameWidth = 0, frameHeight = 0;
  SDL_GetWindowSize(window_, &frameWidth, &frameHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  if (cssWidth <= 0 || frameWidth <= 0 || frameHeight <= 0 || !(ratio > 0)) return;
  const int wantWidth = std::clamp(int(std::lround(cssWidth * ratio)), 16, 8192);
  const int wantHeight = std::clamp(int(std::lround(double(wantWidth) * frameHeight / frameWidth)), 16, 8192);
  if (std::abs(wantWidth - width) > int(ratio) + 1 || std::abs(wantHeight - height) > int(ratio) + 1) {
    emscripten_set_canvas_element_size("#canvas", wantWidth, wantHeight);
    width = wantWidth;
    height = wantHeight;
  }
#else
  if (window_ && context_) SDL_GL_GetDrawableSize(window_, &width, &height);
#endif
}

void Window::SwapGpu() {
  // In the browser the canvas shows what was drawn when the animation frame ends.
  if (window_ && context_) SDL_GL_SwapWindow(window_);
}

void Window::PumpEvents(const std::function<void(const SDL_Event&)>& handler) {
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handler(e);
}

Vec2 Window::WindowToFrame(Vec2 p, int frameW, int frameH) const {
  int winW = 0, winH = 0;
  if (window_) SDL_GetWindowSize(window_, &winW, &winH);
  if (winW <= 0 || winH <= 0) return {p.x, float(frameH) - p.y};
  Rect box = Letterbox(winW, winH, frameW, frameH);
  float fx = (p.x - box.x) / box.width * frameW;
  // With the 320x240 frame in a 1920x1200 window, point (960, 300) gives fx = 160 and fy = 60,
  // returned as (160, 180) once y is flipped.
  float fy = (p.y - box.y) / box.height * frameH;
  return {fx, float(frameH) - fy};
}

}  // namespace engine
