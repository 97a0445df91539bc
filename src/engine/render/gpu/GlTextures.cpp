/*
 * Keeps OpenGL copies of the pictures being drawn, keyed by the picture's address, and brings a
 * copy up to date when it is asked for. Use finds or makes the entry and binds its texture;
 * SetModes and Upload then act on whatever is bound, so neither may run before that. Use also
 * stamps the entry with the current frame, which EndFrame compares with its own count to drop idle
 * copies. The context must be current for all of this, the destructor included.
 */
#include "engine/render/gpu/GlTextures.h"

#include <cstring>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {
// Counted in EndFrame calls, not in time: about five seconds at 60 frames a second.
constexpr int kUnusedFrames = 300;

// n & (n - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64.
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
}  // namespace

GlTextures::GlTextures(const Api& api, bool npotRepeat) : gl_(api), npotRepeat_(npotRepeat) {
  GLint max = 0;
  gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  // A query that leaves 0 keeps the default limit from the header.
  if (max > 0) maxSize_ = max;
}

GlTextures::~GlTextures() {
  // Entries of oversized pictures may hold name 0, which OpenGL ignores here.
  for (auto& [texture, entry] : entries_) gl_.DeleteTextures(1, &entry.name);
  if (white_) gl_.DeleteTextures(1, &white_);
}

uint32_t GlTextures::White() {
  if (!white_) {
    const uint32_t texel = 0xFFFFFFFFu;
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    // The default minifying filter expects mipmaps; without this the texture would be incomplete.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
  }
  return white_;
}

// A name without a recorded shape, such as the white texel's, gets the 1x1 default.
GlTextures::Shape GlTextures::ShapeOf(uint32_t name) const {
  auto it = shapes_.find(name);
  return it != shapes_.end() ? it->second : Shape{};
}

// Reads the entry's size, so the caller sets that first. Without npotRepeat_, a repeating 96x64
// picture is clamped here and marked for the shader, while a 128x64 one still uses GL_REPEAT.
void GlTextures::SetModes(const Texture& texture, Entry& e) {
  const bool repeat = texture.wrapMode == WrapMode::Repeat;
  e.shaderRepeat = repeat && !npotRepeat_ && !(PowerOfTwo(e.width) && PowerOfTwo(e.height));
  const GLint filter = texture.filterMode == FilterMode::Bilinear ? GL_LINEAR : GL_NEAREST;
  const GLint wrap = repeat && !e.shaderRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.filter = texture.filterMode;
  e.wrap = texture.wrapMode;
  shapes_[e.name] = {e.width, e.height, e.shaderRepeat};
}

void GlTextures::Upload(const Texture& texture, Entry& e, bool whole) {
  const int w = texture.width(), h = texture.height();
  const uint32_t* pixels = texture.Packed().data();
  if (whole) {
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    e.width = w;
    e.height = h;
    ++uploads_.wholePictures;
    uploads_.bytes += uint64_t(w) * uint64_t(h) * 4;
    uploads_.lastRectangle = texture.Bounds();
  } else {
    // Must be read before e.changes moves on below, or the changes would be lost.
    const PixelRect r = texture.ChangedSince(e.changes);
    if (!r.Empty()) {
      // OpenGL ES 2 reads whole rows only: a narrower rectangle goes through a packed copy.
      const uint32_t* from = pixels + size_t(r.y) * size_t(w) + size_t(r.x);
      // In a picture 100 wide, a 20x3 box at (10, 5) starts at pixel 510; its rows at 510, 610 and
      // 710 land at 0, 20 and 40 in staging_.
      if (r.width != w) {
        staging_.resize(size_t(r.width) * size_t(r.height));
        for (int y = 0; y < r.height; ++y)
          std::memcpy(&staging_[size_t(y) * size_t(r.width)], from + size_t(y) * size_t(w), size_t(r.width) * 4);
        from = staging_.data();
      }
      gl_.TexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, from);
      uploads_.bytes += uint64_t(r.width) * uint64_t(r.height) * 4;
      uploads_.lastRectangle = r;
    }
  }
  ++uploads_.rectangles;
  e.changes = texture.ChangeCount();
}

uint32_t GlTextures::Use(const Texture& texture) {
  if (texture.Empty()) return White();
  if (texture.width() > maxSize_ || texture.height() > maxSize_) {
    // The entry remembers the instance, so that a picture first seen too large is reported once
    // and not every frame.
    auto [it, fresh] = entries_.try_emplace(&texture);
    if (fresh || it->second.instance != texture.InstanceId()) {
      Log::Error("GPU drawing: texture \"{}\" ({}x{}) exceeds the GPU's limit of {}; drawn white", texture.name,
                 texture.width(), texture.height(), maxSize_);
      it->second.instance = texture.InstanceId();
    }
    it->second.lastFrame = frame_;
    return White();
  }
  auto [it, fresh] = entries_.try_emplace(&texture);
  Entry& e = it->second;
  e.lastFrame = frame_;
  // Another picture may now live at the same address; its instance id differs, so the old texture
  // name is refilled whole. A missing name means the entry came from the oversized case above.
  if (fresh || e.instance != texture.InstanceId() || !e.name) {
    if (!e.name) gl_.GenTextures(1, &e.name);
    e.instance = texture.InstanceId();
    gl_.BindTexture(GL_TEXTURE_2D, e.name);
    e.width = texture.width();
    e.height = texture.height();
    SetModes(texture, e);
    Upload(texture, e, true);
    return e.name;
  }
  const bool resized = e.width != texture.width() || e.height != texture.height();
  const bool changed = e.changes != texture.ChangeCount();
  const bool modes = e.filter != texture.filterMode || e.wrap != texture.wrapMode;
  if (!resized && !changed && !modes) return e.name;
  gl_.BindTexture(GL_TEXTURE_2D, e.name);
  if (resized) {
    e.width = texture.width();
    e.height = texture.height();
  }
  // A new size can change whether the sampler is able to repeat the picture, so the modes are set
  // again.
  if (resized || modes) SetModes(texture, e);
  if (resized || changed) Upload(texture, e, resized);
  return e.name;
}

void GlTextures::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A copy used in the frame just ended is 1 behind here; it goes when it is 301 behind.
    if (frame_ - it->second.lastFrame > kUnusedFrames) {
      if (it->second.name) {
        shapes_.erase(it->second.name);
        gl_.DeleteTextures(1, &it->second.name);
      }
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::gl
