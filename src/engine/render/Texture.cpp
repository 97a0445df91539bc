/*
 * Holds a picture as packed 32-bit texels in one row-major array, with reads, writes, filtered
 * sampling and clipped copies between pictures. Code that writes texels also advances a change
 * counter, and the cached coverage and the known-opaque mark are each valid only while their
 * stored count equals it. Coverage is therefore worked out lazily, on the first request after a
 * change. Marking a picture opaque has to follow the change it describes, because the change
 * itself makes the older mark stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/SpanKernels.h"

namespace engine {

namespace {

int ClampSize(int size, const char* what, const std::string& name) {
  if (size < 0) {
    Log::Error("Texture \"{}\": negative {} {} taken as 0", name, what, size);
    return 0;
  }
  if (size > Texture::kMaxSize) {
    Log::Error("Texture \"{}\": {} {} exceeds {}; clamped", name, what, size, Texture::kMaxSize);
    return Texture::kMaxSize;
  }
  return size;
}

int WrapCoordinate(int i, int n, WrapMode wrap) {
  // As unsigned, a negative i becomes a huge value, so one comparison rejects both ends. n must be
  // above 0; GetTexel returns early for an empty picture, which also keeps the remainder below
  // from dividing by zero.
  if (unsigned(i) < unsigned(n)) return i;
  if (wrap == WrapMode::Clamp) return i < 0 ? 0 : n - 1;
  // The remainder takes the sign of i: with n = 4, i = -1 gives -1 and is lifted to 3, while i =
  // -4 gives 0 and stays.
  int m = i % n;
  return m < 0 ? m + n : m;
}

}  // namespace

Texture::Texture(int width, int height, Rgba8 fill) { Resize(width, height, fill); }

Texture::~Texture() = default;

void Texture::Resize(int width, int height, Rgba8 fill) {
  width_ = ClampSize(width, "width", name);
  height_ = ClampSize(height, "height", name);
  pixels_.assign(size_t(width_) * size_t(height_), fill.Pack());
  changedArea_.Forget(++changes_);
  if (fill.a == 255) MarkOpaque();
}

void Texture::Fill(Rgba8 c) {
  std::fill(pixels_.begin(), pixels_.end(), c.Pack());
  MarkChanged(Bounds());
  if (c.a == 255) MarkOpaque();
}

// The lock lets several readers ask at once while only one does the work. The returned reference
// is used after the lock is released, and a call following a later change may update or replace
// the object behind it.
const TexelCoverage& Texture::Coverage() const {
  std::lock_guard lock(coverageMutex_);
  if (!coverage_ || coverageAt_ != changes_) {
    // Only the blocks where the picture changed since are worked out again.
    const PixelRect changed = ChangedSince(coverageAt_);
    if (coverage_ && coverage_->width() == width_ && coverage_->height() == height_ && changed != Bounds())
      coverage_->Update(pixels_.data(), changed.x, changed.y, changed.width, changed.height);
    else
      coverage_ = std::make_unique<TexelCoverage>(pixels_.data(), width_, height_);
    coverageAt_ = changes_;
  }
  return *coverage_;
}

Rgba8 Texture::GetTexel(int x, int y) const {
  if (Empty()) return {};
  x = WrapCoordinate(x, width_, wrapMode);
  y = WrapCoordinate(y, height_, wrapMode);
  return Rgba8::Unpack(pixels_[size_t(y) * size_t(width_) + size_t(x)]);
}

void Texture::SetTexel(int x, int y, Rgba8 c) {
  const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
  ENGINE_ASSERT(inside, "texel write past the picture");
  if (!inside) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c.Pack();
  // This makes KnownOpaque false even when c has alpha 255, since the other texels are not looked
  // at.
  MarkChanged({x, y, 1, 1});
}

Rgba8 Texture::Sample(Vec2 uv) const {
  raster::TextureView view{pixels_.data(), width_, height_, filterMode, wrapMode};
  return Rgba8::Unpack(raster::SampleTexel(view, raster::TexelToFixed(double(uv.x) * width_),
                                             raster::TexelToFixed(double(uv.y) * height_)));
}

std::vector<Color> Texture::GetTexelColors() const {
  std::vector<Color> out(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) out[i] = UnpackColor(pixels_[i]);
  return out;
}

void Texture::SetTexelColors(std::span<const Color> pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture \"{}\": SetTexelColors got {} pixels for {}x{}; ignored", name, pixels.size(), width_, height_);
    return;
  }
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = PackColor(pixels[i]);
  MarkChanged(Bounds());
}

std::vector<Rgba8> Texture::GetTexels() const {
  std::vector<Rgba8> out(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) out[i] = Rgba8::Unpack(pixels_[i]);
  return out;
}

void Texture::SetTexels(std::span<const Rgba8> pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture \"{}\": SetTexels got {} pixels for {}x{}; ignored", name, pixels.size(), width_,
               height_);
    return;
  }
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = pixels[i].Pack();
  MarkChanged(Bounds());
}

void CopyPixels(const Texture& source, PixelRect sourceRect, Texture& dest, int destX, int destY) {
  // Clip the source rectangle to the source, then its placement to the destination.
  PixelRect s = PixelRect::Intersect(sourceRect, source.Bounds());
  if (s.Empty()) return;
  // Texels cut from the source's left or bottom shift the target equally: sourceRect.x = -2 with
  // destX = 5 gives s.x = 0 and destX = 7.
  destX += s.x - sourceRect.x;
  destY += s.y - sourceRect.y;
  PixelRect d = PixelRect::Intersect({destX, destY, s.width, s.height}, dest.Bounds());
  if (d.Empty()) return;
  // Clipping at the destination moves the source start in turn: destX = -3 gives d.x = 0, so
  // reading starts 3 texels further in.
  const int sx = s.x + (d.x - destX), sy = s.y + (d.y - destY);
  std::vector<uint32_t> staging;  // a copy within one texture may overlap itself
  if (&source == &dest) {
    // Without staging, copying rows 0 and 1 up by one would overwrite row 1 before it is read.
    staging.resize(size_t(d.width) * size_t(d.height));
    for (int row = 0; row < d.height; ++row) {
      std::memcpy(staging.data() + size_t(row) * size_t(d.width), source.Row(sy + row) + sx,
                  size_t(d.width) * sizeof(uint32_t));
    }
  }
  // One call records a single change for the whole rectangle; the writable Row would count one for
  // each row.
  uint32_t* pixels = dest.PixelsChangedIn(d);
  for (int row = 0; row < d.height; ++row) {
    const uint32_t* from =
        staging.empty() ? source.Row(sy + row) + sx : staging.data() + size_t(row) * size_t(d.width);
    uint32_t* to = pixels + size_t(d.y + row) * size_t(dest.width()) + size_t(d.x);
    std::memmove(to, from, size_t(d.width) * sizeof(uint32_t));
  }
}

}  // namespace engine
