#pragma once
// Software rasteriser: draws textured, tinted triangles into a target texture.
//
// Pixel space: x right, y up, (0, 0) the bottom-left corner of the target's bottom-left pixel,
// pixel centres at half-integers. Texture coordinates are affine over each triangle; sampling
// follows the texture's filter and wrap modes. Triangles are drawn in call order, clipped to
// the target and to the scissor rectangle. Large jobs are split into bands of rows over
// several threads; the pixels are the same as with one thread.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawState.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"
#include "engine/render/TriangleRaster.h"

namespace engine {

// A corner in world (or any model) space, for the matrix-driven calls.
struct WorldVertex {
  Vec3 pos;
  Vec2 uv;
  Color color = Color::White();
};

// Carries a point through a clip matrix (column-major, OpenGL conventions: visible depth
// −w ≤ z ≤ w) into the viewport's pixels; z of the result is the normalised depth (−1 near,
// 1 far).
Vec3 ProjectToPixels(const Mat4& clipFromWorld, const PixelRect& viewport, Vec3 world);
// The inverse: pixel position and normalised depth back into world space.
Vec3 UnprojectFromPixels(const Mat4& clipFromWorld, const PixelRect& viewport, Vec3 pixel);

class Rasterizer {
 public:
  explicit Rasterizer(Texture& target);
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  // Draws into another texture from now on; the scissor resets to the whole target.
  void SetTarget(Texture& target);
  Texture& target() const { return *target_; }

  // Drawing and clearing are limited to this rectangle, within the target as it is at the time.
  void SetScissor(const PixelRect& rect);
  // No limit but the target.
  void ResetScissor();
  PixelRect Scissor() const { return Clip(); }

  // Sets every texel inside the scissor to `color`.
  void Clear(Color color) { Clear(Rgba8::FromColor(color)); }
  void Clear(Rgba8 color);
  // Sets the alpha of every texel inside the scissor to 255, keeping the colours (nothing to
  // do where the target is known to be opaque: see Texture::KnownOpaque).
  void MakeOpaque();

  void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state);
  // Every three vertices form a triangle; a trailing one or two are ignored.
  void DrawTriangles(std::span<const RasterVertex> vertices, const DrawState& state);
  // Every three indices form a triangle; a triangle with an index out of range is skipped.
  void DrawIndexed(std::span<const RasterVertex> vertices, std::span<const uint32_t> indices,
                   const DrawState& state);
  // The whole list in order. One list of many small meshes can be spread over threads where
  // separate small calls cannot.
  void Submit(const DrawList& list);
  // The whole texture on the axis-aligned pixel rectangle `rect`, upright.
  void DrawTexture(const Texture& texture, const Rect& rect, Color tint = Color::White(),
                   BlendMode blend = BlendMode::Alpha);

  // Matrix-driven drawing: positions are carried by `clipFromWorld` and mapped into `viewport`
  // (pixels of the target). Parts nearer than the near plane or beyond the far plane are cut
  // off, and nothing is drawn outside the viewport.
  void DrawWorldTriangles(const Mat4& clipFromWorld, const PixelRect& viewport,
                          std::span<const WorldVertex> vertices, const DrawState& state);
  void DrawWorldIndexed(const Mat4& clipFromWorld, const PixelRect& viewport, std::span<const WorldVertex> vertices,
                        std::span<const uint32_t> indices, const DrawState& state);

  // Read-back: `dest` becomes a copy of the whole target (resized when the sizes differ).
  void CopyTo(Texture& dest) const;

  // Threads a large job may use: 1 keeps everything on the calling thread, 0 (the default)
  // means one for each core the process may run on (its CPU affinity), at most 8.
  static void SetMaxThreads(int threads);
  static int MaxThreads();

 private:
  void Queue(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state,
             const PixelRect& clip);
  void QueueClipped(const Vec4 clip[3], const WorldVertex* v[3], const PixelRect& viewport, const DrawState& state,
                    const PixelRect& clipRect);
  void Flush();
  // The scissor within the target as it is now (the target may have been resized).
  PixelRect Clip() const { return PixelRect::Intersect(scissor_, target_->Bounds()); }

  Texture* target_;
  PixelRect scissor_;
  std::vector<raster::TriangleSetup> pending_;
  int64_t pendingArea_ = 0;
  bool pendingLowersAlpha_ = false;  // a pending triangle may leave alpha below 255
  PixelRect pendingBounds_;  // the pixels the pending triangles may change
};

}  // namespace engine
