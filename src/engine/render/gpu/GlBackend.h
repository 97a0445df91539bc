#pragma once
// Draws a frame's recording with OpenGL ES 2 level calls (the same code on desktops and in
// WebGL): one vertex buffer a frame, one draw call per run of triangles sharing a picture,
// blend rule, clip rectangle and mask. The frame is drawn at the drawable's own size: its
// pixels are scaled to fit, aspect kept, centred between black bars.
#include <memory>
#include <string>

#include "engine/render/DrawRecording.h"
#include "engine/render/Texture.h"
#include "engine/render/gpu/GlApi.h"
#include "engine/render/gpu/GlTextures.h"

namespace engine::gl {

// Where a frame of frameW x frameH pixels lands in a drawable of drawableW x drawableH
// (bottom-left origin), and the scale from one to the other.
struct FrameBox {
  int x = 0, y = 0, width = 0, height = 0;
  float scale = 1;
  static FrameBox Fit(int drawableW, int drawableH, int frameW, int frameH);
};

class GlBackend {
 public:
  GlBackend() = default;
  ~GlBackend();
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  // Needs the context current; false (with the reason logged) when it cannot draw.
  bool Start();
  bool started() const { return program_ != 0; }
  // The context, as its version string tells it ("OpenGL ES 3.2 Mesa ...").
  const std::string& description() const { return description_; }

  GlTextures& textures() { return *textures_; }
  // Draws `recording` (of its target's size) into the bound framebuffer of the given size.
  void Draw(const DrawRecording& recording, int drawableW, int drawableH);
  // The frame's box of the drawable as drawn last, into `out` (resized to the box).
  void ReadFrame(Texture& out) const;

 private:
  void ApplyBlend(BlendMode blend);
  Api gl_;
  std::unique_ptr<GlTextures> textures_;
  std::string description_;
  uint32_t program_ = 0, buffer_ = 0;
  int uToClip_ = -1, uMaskArea_ = -1, uMaskMode_ = -1, uWrap_ = -1, uErase_ = -1, uTieShift_ = -1, uNudge_ = -1;
  FrameBox lastBox_;
};

}  // namespace engine::gl
