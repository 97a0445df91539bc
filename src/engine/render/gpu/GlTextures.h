#pragma once
// The GPU copies of the pictures a frame draws. A picture is uploaded whole the first time
// (or after a new size), then only the rectangle that changed since its last upload (the
// picture's own record of changes), so a hole cut into a large terrain picture sends the
// hole's box, not the picture. Copies not drawn for a while are let go.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawRecording.h"
#include "engine/render/Texture.h"
#include "engine/render/gpu/GlApi.h"

namespace engine::gl {

class GlTextures : public RecordedTextures {
 public:
  // Uploads so far, for tests and figures.
  struct Uploads {
    uint64_t bytes = 0;
    uint64_t rectangles = 0;
    uint64_t wholePictures = 0;  // first uploads and new sizes
    PixelRect lastRectangle;
  };

  // `npotRepeat`: the context repeats pictures whose sides are not powers of two (OpenGL ES 3,
  // desktop OpenGL, WebGL 2); without it such pictures repeat in the shader.
  GlTextures(const Api& api, bool npotRepeat);
  ~GlTextures() override;
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  // The GPU copy of `texture` as it is now, with its filter and wrap modes.
  uint32_t Use(const Texture& texture) override;
  // What drawing with `name` needs to know of its picture.
  struct Shape {
    int width = 1, height = 1;
    bool repeatsInShader = false;  // the picture repeats in the shader, not in the sampler
  };
  Shape ShapeOf(uint32_t name) const;
  // An opaque white texel, for untextured triangles.
  uint32_t White();
  // Counts a frame; copies unused for a few seconds are deleted.
  void EndFrame();

  const Uploads& uploads() const { return uploads_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    uint32_t name = 0;
    uint64_t instance = 0;
    uint64_t changes = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    bool shaderRepeat = false;
    int lastFrame = 0;
  };
  void Upload(const Texture& texture, Entry& entry, bool whole);
  void SetModes(const Texture& texture, Entry& entry);

  const Api& gl_;
  bool npotRepeat_;
  int maxSize_ = 2048;
  int frame_ = 0;
  uint32_t white_ = 0;
  std::unordered_map<const Texture*, Entry> entries_;
  std::unordered_map<uint32_t, Shape> shapes_;
  std::vector<uint32_t> staging_;
  Uploads uploads_;
};

}  // namespace engine::gl
