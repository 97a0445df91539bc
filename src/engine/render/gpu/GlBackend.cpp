/*
 * Plays a recorded 2D frame back through OpenGL, matching the software rasteriser's pixels. Start
 * must come first, with the context current: it loads the functions, builds the shader variants
 * and makes the vertex buffer. Draw then fits the frame into the drawable, uploads the vertices
 * once and runs the commands in order, choosing a program per run and skipping state that is
 * already set. The box it used stays in lastBox_, from which ReadFrame copies the pixels.
 */
#include "engine/render/gpu/GlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

// Positions arrive in frame pixels, and the mask coordinates come from them before the move to
// clip space, so box and tie shift do not disturb the mask's fit. With w fixed at 1, texture
// coordinates and colours interpolate without perspective.
constexpr const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec4 uToClip;    // clip = pos * xy + zw
varying vec2 vUv;
varying vec4 vColor;
#ifdef FULL
uniform vec4 uMaskArea;  // mask picture: origin xy, 1 / size zw, in frame pixels
varying vec2 vMaskUv;
#endif
void main() {
  vUv = aUv;
  vColor = clamp(aColor, 0.0, 1.0);
#ifdef FULL
  vMaskUv = (aPos - uMaskArea.xy) * uMaskArea.zw;
#endif
  gl_Position = vec4(aPos * uToClip.xy + uToClip.zw, 0.0, 1.0);
}
)";

// One source, three programs (see GlBackend::Variant): the plain one samples and tints; the
// point-sampling one also settles ties as the rasteriser does; the full one adds masks and
// repeat in the shader.
constexpr const char* kFragmentShader = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
#if defined(POINT_TIES) || defined(FULL)
uniform float uTieShift;  // drawable pixels the geometry was raised by
uniform vec2 uNudge;      // a thousandth of a texel: ties between texels go up, as in the rasteriser
#endif
#ifdef FULL
uniform sampler2D uMask;
uniform float uWrap;      // 1: the picture repeats here
uniform float uMaskMode;  // 0: no mask, 1: keep inside, -1: keep outside
varying vec2 vMaskUv;
#endif
void main() {
#ifdef FULL
  if (uMaskMode != 0.0) {
    bool inside = texture2D(uMask, vMaskUv).r > 0.5;
    if (inside != (uMaskMode > 0.0)) discard;
  }
#endif
#if defined(POINT_TIES) || defined(FULL)
  // The texture coordinate where the pixel centre lies on the geometry as it was given.
#if defined(GL_OES_standard_derivatives) || __VERSION__ >= 110 && !defined(GL_ES)
  vec2 uv = vUv + dFdy(vUv) * uTieShift + uNudge;
#else
  vec2 uv = vUv + uNudge;
#endif
#else
  vec2 uv = vUv;
#endif
#ifdef FULL
  if (uWrap > 0.5) uv = fract(uv);
#endif
  gl_FragColor = texture2D(uTexture, uv) * vColor;
}
)";

// Gives the shader's name, or 0 after logging the driver's message; OpenGL never uses 0 for a
// shader, so callers can test it as failure.
uint32_t Compile(const Api& gl, GLenum kind, const std::string& source) {
  GLuint shader = gl.CreateShader(kind);
  const char* text = source.c_str();
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("GPU drawing: a shader does not compile: {}", log);
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

uint32_t Link(const Api& gl, const std::string& vertexSource, const std::string& fragmentSource) {
  GLuint vs = Compile(gl, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(gl, GL_FRAGMENT_SHADER, fragmentSource);
  // One stage may have compiled although the other failed, so whichever exists is deleted here.
  if (!vs || !fs) {
    if (vs) gl.DeleteShader(vs);
    if (fs) gl.DeleteShader(fs);
    return 0;
  }
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  // Locations take effect only at linking, so they are bound before it. Draw relies on 0, 1 and 2
  // in all the programs, which lets one vertex layout serve them all.
  gl.BindAttribLocation(program, 0, "aPos");
  gl.BindAttribLocation(program, 1, "aUv");
  gl.BindAttribLocation(program, 2, "aColor");
  gl.LinkProgram(program);
  // An attached shader is only marked for deletion and lives as long as the program, so this is
  // right whether or not linking worked.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error("GPU drawing: the shaders do not link: {}", log);
    gl.DeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

// The smaller ratio wins, so the whole frame fits: 320x240 in 1920x1080 gives min(6, 4.5) = 4.5, a
// box of 1440x1080 at x 240, y 0. The min with the drawable's size keeps rounding from passing its
// edge.
FrameBox FrameBox::Fit(int dw, int dh, int fw, int fh) {
  FrameBox b;
  if (dw <= 0 || dh <= 0 || fw <= 0 || fh <= 0) return b;
  b.scale = std::min(float(dw) / float(fw), float(dh) / float(fh));
  b.width = std::min(dw, int(std::lround(fw * b.scale)));
  b.height = std::min(dh, int(std::lround(fh * b.scale)));
  b.x = (dw - b.width) / 2;
  // OpenGL counts y from the bottom. With an odd margin the spare row goes below: height 100 in
  // 101 gives y = 1 and nothing above.
  b.y = dh - b.height - (dh - b.height) / 2;  // the window's letterbox, counted from the top
  return b;
}

GlBackend::~GlBackend() {
  // Without this function the load stopped early and nothing was created. The context must still
  // be current here, as the names belong to it.
  if (!gl_.DeleteProgram) return;
  textures_.reset();
  if (buffer_) gl_.DeleteBuffers(1, &buffer_);
  for (Program& p : programs_)
    if (p.id) gl_.DeleteProgram(p.id);
}

bool GlBackend::Start() {
  if (!Load(gl_)) return false;
  const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  description_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
  const std::string v = version ? version : "";
  const bool es = v.find("OpenGL ES") != std::string::npos || v.find("WebGL") != std::string::npos;
  // OpenGL ES 2 and WebGL 1 repeat only power-of-two pictures; their later versions and
  // desktop OpenGL repeat any.
  const bool es2 = v.find("OpenGL ES 2") != std::string::npos || v.find("WebGL 1") != std::string::npos;
  // Texture coordinates of large pictures need full precision where the GPU has it.
  const std::string header = es ? "#version 100\n#extension GL_OES_standard_derivatives : enable\n"
                                  "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
                                  "precision mediump float;\n#endif\n"
                                : "#version 120\n";
  static const char* const kDefines[kVariants] = {"", "#define POINT_TIES 1\n", "#define FULL 1\n"};
  for (int v = 0; v < kVariants; ++v) {
    Program& p = programs_[v];
    // The header goes first because #version must precede all other code; the defines then pick
    // the parts of the shared source. Their order in the table must match the variant numbers Draw
    // uses as indices.
    p.id = Link(gl_, header + kDefines[v] + kVertexShader, header + kDefines[v] + kFragmentShader);
    if (!p.id) return false;
    // Uniforms are set on the program in use. The sampler units never change afterwards: picture
    // on 0, mask on 1. A uniform missing from a variant has location -1, which OpenGL ignores.
    gl_.UseProgram(p.id);
    gl_.Uniform1i(gl_.GetUniformLocation(p.id, "uTexture"), 0);
    gl_.Uniform1i(gl_.GetUniformLocation(p.id, "uMask"), 1);
    p.toClip = gl_.GetUniformLocation(p.id, "uToClip");
    p.maskArea = gl_.GetUniformLocation(p.id, "uMaskArea");
    p.maskMode = gl_.GetUniformLocation(p.id, "uMaskMode");
    p.wrap = gl_.GetUniformLocation(p.id, "uWrap");
    p.tieShift = gl_.GetUniformLocation(p.id, "uTieShift");
    p.nudge = gl_.GetUniformLocation(p.id, "uNudge");
  }
  gl_.GenBuffers(1, &buffer_);
  textures_ = std::make_unique<GlTextures>(gl_, !es2);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
  return true;
}

void GlBackend::ApplyBlend(BlendMode blend) {
  switch (blend) {
    case BlendMode::Alpha:
      gl_.Enable(GL_BLEND);
      // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 + 0.5
      // * 0.5 = 0.75, where the colour factors would give 0.5.
      gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      gl_.Enable(GL_BLEND);
      gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
      break;
    case BlendMode::StampKeepAlpha:
      gl_.Enable(GL_BLEND);
      // Colour blends as in Alpha, but the target's alpha stays as it was.
      gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Erase:
      // Nothing of either: transparent black.
      gl_.Enable(GL_BLEND);
      gl_.BlendFuncSeparate(GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO);
      break;
    case BlendMode::Replace:
      gl_.Disable(GL_BLEND);
      break;
  }
}

void GlBackend::Draw(const DrawRecording& rec, int dw, int dh) {
  if (!started()) return;
  const int fw = rec.target().width(), fh = rec.target().height();
  const FrameBox box = FrameBox::Fit(dw, dh, fw, fh);
  lastBox_ = box;
  gl_.Viewport(0, 0, dw, dh);
  // Clearing obeys both scissor and colour mask, so both are reset first; otherwise the bars
  // around the box could keep old pixels.
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  if (box.width <= 0 || box.height <= 0) return;
  gl_.Enable(GL_SCISSOR_TEST);

  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto& vertices = rec.vertices();
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(RasterVertex)), vertices.data(),
                 GL_STREAM_DRAW);
  const GLsizei stride = sizeof(RasterVertex);
  gl_.EnableVertexAttribArray(0);
  gl_.EnableVertexAttribArray(1);
  gl_.EnableVertexAttribArray(2);
  // The pointers refer to the buffer bound at this moment, so it must be bound before these calls;
  // the last argument is then a byte offset into it.
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RasterVertex, pos)));
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RasterVertex, uv)));
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RasterVertex, color)));
  // Frame pixels to clip space through the box. A pixel centre that lies exactly on a
  // horizontal edge belongs to the triangle below the edge in the rasteriser, to the one above
  // it on the GPU: raising everything by one step of the GPU's sub-pixel grid (1/256 pixel)
  // settles such ties as the rasteriser does. Point sampling takes the texture coordinate
  // back to where it was; with bilinear filtering the shift is far below one level.
  constexpr float kTieShift = 1.0f / 256.0f;
  for (Program& p : programs_) {
    gl_.UseProgram(p.id);
    // For the 320x240 frame in 1920x1080, x = 0 maps to 480 / 1920 - 1 = -0.75 and x = 320 to
    // 0.75, the box's two sides.
    gl_.Uniform4f(p.toClip, 2.0f * box.scale / float(dw), 2.0f * box.scale / float(dh),
                  2.0f * box.x / float(dw) - 1.0f, 2.0f * (box.y + kTieShift * box.scale) / float(dh) - 1.0f);
    // The shader's derivative is per drawable pixel, so the shift is scaled likewise: 4.5 / 256 at
    // scale 4.5.
    if (p.tieShift >= 0) gl_.Uniform1f(p.tieShift, kTieShift * box.scale);
    // Uniform values belong to a program, so each remembers its own texture and mask. These
    // impossible values make its first run in a frame send them again.
    p.texture = ~0u;
    p.mask = -2;
  }
  int current = -1;

  auto scissor = [&](const PixelRect& r) {
    // Both edges are rounded, not the width, so neighbouring clips meet exactly. At scale 1.5,
    // spans 0 to 3 and 3 to 6 become 0 to 5 and 5 to 9; rounded widths would overlap by a pixel.
    const int x0 = box.x + int(std::lround(r.x * box.scale)), x1 = box.x + int(std::lround(r.xMax() * box.scale));
    const int y0 = box.y + int(std::lround(r.y * box.scale)), y1 = box.y + int(std::lround(r.yMax() * box.scale));
    gl_.Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  };
  int blend = -1;
  uint32_t bound = ~0u, maskBound = ~0u;
  for (const DrawRecording::Command& c : rec.commands()) {
    scissor(c.clip);
    if (c.kind == DrawRecording::Kind::Clear) {
      gl_.ClearColor(c.color.r / 255.0f, c.color.g / 255.0f, c.color.b / 255.0f, c.color.a / 255.0f);
      gl_.Clear(GL_COLOR_BUFFER_BIT);
      continue;
    }
    if (c.kind == DrawRecording::Kind::MakeOpaque) {
      // Only alpha is written, so the colours under the clip survive. The full mask has to return
      // before the next command, or that would change alpha alone.
      gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
      gl_.ClearColor(0, 0, 0, 1);
      gl_.Clear(GL_COLOR_BUFFER_BIT);
      gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      continue;
    }
    if (int(c.blend) != blend) {
      blend = int(c.blend);
      ApplyBlend(c.blend);
    }
    const uint32_t name = c.texture ? c.texture : textures_->White();
    const GlTextures::Shape shape = textures_->ShapeOf(name);
    // The plainest program that draws this run as the rasteriser does.
    const int variant = c.mask >= 0 || shape.repeatsInShader ? kFull : !c.bilinear && c.texture ? kPointTies : kPlain;
    // A mask or shader repeat takes precedence over point sampling, which loses nothing, since the
    // full program settles ties too.
    Program& p = programs_[variant];
    if (variant != current) {
      current = variant;
      gl_.UseProgram(p.id);
    }
    if (name != bound) {
      bound = name;
      gl_.ActiveTexture(GL_TEXTURE0);
      gl_.BindTexture(GL_TEXTURE_2D, name);
    }
    // This is apart from the binding above because bindings are shared by the programs and
    // uniforms are not: after a program switch the same texture may be bound while wrap and nudge
    // are still unset.
    if (name != p.texture) {
      p.texture = name;
      if (p.wrap >= 0) gl_.Uniform1f(p.wrap, shape.repeatsInShader ? 1.0f : 0.0f);
      constexpr float kNudge = 1.0f / 1024.0f;
      // Texture coordinates span 0 to 1, so the nudge is divided by the size: for a width of 256
      // it is 1 / 262144. The max avoids dividing by zero.
      if (p.nudge >= 0)
        gl_.Uniform2f(p.nudge, kNudge / float(std::max(1, shape.width)), kNudge / float(std::max(1, shape.height)));
    }
    if (variant == kFull && c.mask != p.mask) {
      p.mask = c.mask;
      if (c.mask < 0) {
        gl_.Uniform1f(p.maskMode, 0);
      } else {
        const RecordedMask& m = rec.masks()[size_t(c.mask)];
        if (m.coverage != maskBound) {
          maskBound = m.coverage;
          gl_.ActiveTexture(GL_TEXTURE1);
          gl_.BindTexture(GL_TEXTURE_2D, m.coverage);
          gl_.ActiveTexture(GL_TEXTURE0);
        }
        // Maps the mask's area to 0 to 1: with x 10 and width 20, frame pixel 20 lands at 0.5.
        gl_.Uniform4f(p.maskArea, float(m.area.x), float(m.area.y), 1.0f / float(std::max(1, m.area.width)),
                      1.0f / float(std::max(1, m.area.height)));
        gl_.Uniform1f(p.maskMode, m.keepInside ? 1.0f : -1.0f);
      }
    }
    gl_.DrawArrays(GL_TRIANGLES, GLint(c.firstVertex), GLsizei(c.vertexCount));
  }
  gl_.Disable(GL_SCISSOR_TEST);
  textures_->EndFrame();
}

// Call after Draw and before the swap, which leaves the back buffer's contents undefined. The
// result has the box's size in drawable pixels, not the frame's: 1440x1080 in the example at Fit.
void GlBackend::ReadFrame(Texture& out) const {
  if (!started() || lastBox_.width <= 0 || lastBox_.height <= 0) return;
  if (out.width() != lastBox_.width || out.height() != lastBox_.height) out.Resize(lastBox_.width, lastBox_.height);
  // Both keep the bottom row first.
  gl_.ReadPixels(lastBox_.x, lastBox_.y, lastBox_.width, lastBox_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 out.PixelsChangedIn(out.Bounds()));
  out.Apply();
}

}  // namespace engine::gl
