#pragma once
// RGBA8 picture. Rows are stored bottom-up: pixel (x, y) is at index y * width + x and
// pixel (0, 0) is the bottom-left corner. Texture coordinate (0, 0) is the bottom-left
// corner of the picture and (1, 1) the top-right one.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ChangedArea.h"
#include "engine/render/Rgba8.h"
#include "engine/render/PixelRect.h"
#include "engine/render/TexelCoverage.h"

namespace engine {

enum class FilterMode : uint8_t { Point, Bilinear };
enum class WrapMode : uint8_t { Clamp, Repeat };

class Texture : public Object {
 public:
  // Largest width or height a texture accepts; bigger requests are clamped with an error.
  static constexpr int kMaxSize = 16384;

  Texture() = default;
  // A texture of the given size filled with `fill` (transparent black by default).
  Texture(int width, int height, Rgba8 fill = {});
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;
  // Whether game code may read the pixels back; the engine itself always can.
  bool readable = true;

  // Pixel access. Reads outside the picture follow `wrapMode`. A write outside it is a
  // programming error: asserted (see Assert.h), and ignored where checks are compiled out.
  Color GetTexelColor(int x, int y) const { return GetTexel(x, y).ToColor(); }
  Rgba8 GetTexel(int x, int y) const;
  void SetTexelColor(int x, int y, Color c) { SetTexel(x, y, Rgba8::FromColor(c)); }
  void SetTexel(int x, int y, Rgba8 c);
  // Filtered read at texture coordinate (u, v) with the texture's filter and wrap modes,
  // the same rule the rasteriser samples with.
  Rgba8 Sample(Vec2 uv) const;

  // All pixels, bottom row first. A set with the wrong count logs an error and changes nothing.
  std::vector<Color> GetTexelColors() const;
  void SetTexelColors(std::span<const Color> pixels);
  std::vector<Rgba8> GetTexels() const;
  void SetTexels(std::span<const Rgba8> pixels);
  // Packed pixels (Rgba8::Pack), for fast loops. Taking the writable forms counts as a
  // change of the pixels (see Coverage and ChangedSince): of all of them, of one row, or of
  // the rectangle given; write through them right away, not later.
  std::span<const uint32_t> Packed() const { return pixels_; }
  std::span<uint32_t> Packed() {
    MarkChanged(Bounds());
    return pixels_;
  }
  // Row y (0 <= y < height, asserted).
  uint32_t* Row(int y) {
    ENGINE_ASSERT(y >= 0 && y < height_, "texture row past the picture");
    MarkChanged({0, y, width_, 1});
    return pixels_.data() + size_t(y) * size_t(width_);
  }
  // All pixels (as Packed), of which only those inside `area` are written.
  uint32_t* PixelsChangedIn(const PixelRect& area) {
    MarkChanged(area);
    return pixels_.data();
  }
  const uint32_t* Row(int y) const {
    ENGINE_ASSERT(y >= 0 && y < height_, "texture row past the picture");
    return pixels_.data() + size_t(y) * size_t(width_);
  }

  // New size; all pixels become `fill`. Negative sizes give 0, sizes above kMaxSize are clamped.
  void Resize(int width, int height, Rgba8 fill = {});
  void Fill(Rgba8 c);

  // Marks the pixels as final for this change (the upload step of a GPU engine). Bumps
  // `Version()`, so caches of derived data can tell that the picture changed.
  void Apply() { ++version_; }
  uint64_t Version() const { return version_; }

  PixelRect Bounds() const { return {0, 0, width_, height_}; }

  // Which blocks of texels are transparent or opaque, worked out on first use after any
  // change of the pixels (through the setters or the writable accessors above). The result
  // stays valid until the next change.
  const TexelCoverage& Coverage() const;
  // Counts every change of the pixels, as Coverage sees them.
  uint64_t ChangeCount() const { return changes_; }
  // The rectangle holding every change after the one counted `changeCount` (a reader keeps
  // the count it last saw): empty when nothing changed since, the whole picture when that
  // change is too far back to tell. Never smaller than what changed.
  PixelRect ChangedSince(uint64_t changeCount) const { return changedArea_.Since(changeCount, Bounds()); }

  // Whether every pixel is known to have alpha 255 since the last change: a fill with an
  // opaque colour says so, and so does a writer that knew it before and cannot have lowered
  // any alpha (it calls MarkOpaque after writing). Any other change forgets it.
  bool KnownOpaque() const { return opaqueAt_ == changes_; }
  void MarkOpaque() { opaqueAt_ = changes_; }

 private:
  int width_ = 0, height_ = 0;
  uint64_t version_ = 0;
  uint64_t changes_ = 0;  // counts every change of the pixels
  uint64_t opaqueAt_ = ~uint64_t(0);  // changes_ when every alpha was last known to be 255
  std::vector<uint32_t> pixels_;
  ChangedArea changedArea_;
  void MarkChanged(const PixelRect& area) { changedArea_.Add(++changes_, area); }
  mutable std::mutex coverageMutex_;
  mutable std::unique_ptr<TexelCoverage> coverage_;
  mutable uint64_t coverageAt_ = 0;  // changes_ when coverage_ was worked out
};

// Copies the pixels of `sourceRect` from `source` into `dest` with their bottom-left at
// (destX, destY), without blending. The copy is clipped to both textures.
void CopyPixels(const Texture& source, PixelRect sourceRect, Texture& dest, int destX, int destY);

}  // namespace engine
