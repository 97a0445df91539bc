#pragma once
// One offscreen OpenGL context and GPU backend for the tests of a program (Mesa's llvmpipe
// where the machine has no GPU), made on first use.
#include <memory>

#include "engine/render/Window.h"
#include "engine/render/gpu/GlBackend.h"

class OffscreenGpu {
 public:
  static constexpr int kSize = 64;  // the drawable's width and height

  static OffscreenGpu& Get() {
    static OffscreenGpu gpu;
    return gpu;
  }
  bool ready() const { return backend_ && backend_->started(); }
  engine::gl::GlBackend& backend() { return *backend_; }

 private:
  OffscreenGpu() {
    if (!window_.Open("test", kSize, kSize, engine::WindowOptions{.gpu = true, .offscreen = true})) return;
    backend_ = std::make_unique<engine::gl::GlBackend>();
    if (!backend_->Start()) backend_.reset();
  }
  engine::Window window_;
  std::unique_ptr<engine::gl::GlBackend> backend_;
};

#define REQUIRE_OFFSCREEN_GPU() \
  if (!OffscreenGpu::Get().ready()) GTEST_FAIL() << "no OpenGL context (scripts/bootstrap installs Mesa's EGL and GLES)"
