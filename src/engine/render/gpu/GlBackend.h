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
  bool started() const { return programs_[kFull].id != 0; }
  // The context, as its version string tells it ("OpenGL ES 3.2 Mesa ...").
  const std::string& description() const { return description_; }

  GlTextures& textures() { return *textures_; }
  // Draws `recording` (of its target's size) into the bound framebuffer of the given size.
  void Draw(const DrawRecording& recording, int drawableW, int drawableH);
  // The frame's box of the drawable as drawn last, into `out` (resized to the box).
  void ReadFrame(Texture& out) const;

 private:
  // Each run of triangles is drawn by the plainest program that draws it exactly: most
  // pictures need only a sample and a tint, and a software GPU (SwiftShader in a browser
  // without one) pays for every instruction of every pixel.
  enum Variant { kPlain, kPointTies, kFull, kVariants };
  struct Program {
    uint32_t id = 0;
    int toClip = -1, maskArea = -1, maskMode = -1, wrap = -1, tieShift = -1, nudge = -1;  // uniforms
    uint32_t texture = ~0u;  // the picture its per-picture uniforms were last set for
    int mask = -2;           // the mask its mask uniforms were last set for
  };
  void ApplyBlend(BlendMode blend);
  Api gl_;
  std::unique_ptr<GlTextures> textures_;
  std::string description_;
  Program programs_[kVariants];
  uint32_t buffer_ = 0;
  FrameBox lastBox_;
};

}  // namespace engine::gl
