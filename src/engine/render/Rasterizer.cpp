/*
 * Draws triangles given in pixels or world space into a target texture. The draw calls compute a
 * clip rectangle and pass triangles to Queue, world ones by way of QueueClipped, which clips them
 * in depth and projects them. Queue hands them to the target's DrawRecording if there is one,
 * otherwise sets them up and adds them to pending_. Flush draws what is waiting in order, on one
 * thread or in bands of rows, and resets the pending state; the draw calls end with it, so nothing
 * waits between them. Clears and draws also keep the target's opaque mark true to its texels.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/PolygonClipper.h"
#include "engine/render/RowBandPool.h"

namespace engine {

namespace {

// Shared by all rasterisers in the process; 0 means one thread per available core, up to 8.
std::atomic<int> gMaxThreads{0};

// Jobs covering fewer pixels than this stay on one thread.
constexpr int64_t kParallelArea = 128 * 1024;
constexpr int kBandRows = 16;
// Queued triangles are drawn once this many are waiting.
constexpr size_t kMaxPending = 4096;
// Clipped polygons are kept inside half the guard band, well clear of its edge.
constexpr double kGuardClip = raster::kGuardBand * 0.5;

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A NaN fails both comparisons and so counts as outside.
bool InsideGuard(const RasterVertex& v) {
  return std::fabs(v.pos.x) <= kGuardClip && std::fabs(v.pos.y) <= kGuardClip;
}

// Positions are already pixels here, so z is 0 and w is 1, and the guard planes work through their
// constant term alone.
raster::ClipVertex ToClip(const RasterVertex& v) {
  return {v.pos.x, v.pos.y, 0, 1, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a};
}

RasterVertex FromClip(const raster::ClipVertex& c) {
  return {{float(c.x), float(c.y)}, {float(c.u), float(c.v)}, {float(c.r), float(c.g), float(c.b), float(c.a)}};
}

// Only the default is held to 1 to 8; a number set through SetMaxThreads is used as it is. The
// cores are counted once, at the first call.
int ThreadsToUse() {
  int n = gMaxThreads.load(std::memory_order_relaxed);
  // The cores this process may use, as it starts drawing.
  static const int cores = std::clamp(raster::AvailableCores(), 1, 8);
  if (n <= 0) n = cores;
  return n;
}

// A texture cannot be sampled while it is being drawn into.
bool CanDraw(const DrawState& state, const Texture* target) {
  // A state without a texture passes, since the target is never null here.
  if (state.texture != target) return true;
  Log::Error("Rasterizer: texture \"{}\" is the draw target and cannot be sampled; draw skipped", target->name);
  return false;
}

}  // namespace

// Maps -1..1 to the viewport: with x 0 and width 800, a projected x of 0.5 gives (0.25 + 0.5) *
// 800 = 600. The returned z is the projected depth, not pixels, and is what UnprojectFromPixels
// expects back.
Vec3 ProjectToPixels(const Mat4& clipFromWorld, const PixelRect& vp, Vec3 world) {
  Vec4 c = clipFromWorld.Multiply({world.x, world.y, world.z, 1});
  // Only a zero w is replaced. A negative one is divided as it stands, so under a perspective
  // matrix a point behind the camera still gets a pixel position.
  float w = c.w != 0 ? c.w : 1.0f;
  return {vp.x + (c.x / w * 0.5f + 0.5f) * vp.width, vp.y + (c.y / w * 0.5f + 0.5f) * vp.height, c.z / w};
}

Vec3 UnprojectFromPixels(const Mat4& clipFromWorld, const PixelRect& vp, Vec3 pixel) {
  // A viewport without width or height maps to its centre instead of dividing by zero.
  float nx = vp.width != 0 ? (pixel.x - vp.x) / vp.width * 2.0f - 1.0f : 0.0f;
  float ny = vp.height != 0 ? (pixel.y - vp.y) / vp.height * 2.0f - 1.0f : 0.0f;
  Vec4 p = clipFromWorld.Inverse().Multiply({nx, ny, pixel.z, 1});
  float w = p.w != 0 ? p.w : 1.0f;
  return {p.x / w, p.y / w, p.z / w};
}

Rasterizer::Rasterizer(Texture& target) : target_(&target) { ResetScissor(); }

// The scissor belongs to the old target's pixels, so it is dropped along with it.
void Rasterizer::SetTarget(Texture& target) {
  target_ = &target;
  ResetScissor();
}

void Rasterizer::SetScissor(const PixelRect& rect) { scissor_ = rect; }

// The largest texture size serves for any target, so the rectangle need not follow later resizes.
void Rasterizer::ResetScissor() { scissor_ = {0, 0, Texture::kMaxSize, Texture::kMaxSize}; }

void Rasterizer::SetMaxThreads(int threads) { gMaxThreads.store(std::max(0, threads), std::memory_order_relaxed); }

// Gives the number in effect, so after SetMaxThreads(0) it is the core count rather than 0.
int Rasterizer::MaxThreads() { return ThreadsToUse(); }

// Runs rowJob(y0, y1) over the rows [begin, end), split into bands over threads when the job
// is large.
template <class RowJob>
void ForRowBands(int begin, int end, int64_t pixels, const RowJob& rowJob) {
  const int threads = ThreadsToUse();
  // The limit is 524288 pixels: a 640x480 fill stays on the calling thread, a 1920x1080 one is
  // split.
  if (threads <= 1 || pixels < kParallelArea * 4) {
    rowJob(begin, end);
    return;
  }
  constexpr int kRows = 64;
  // Rounded up so the last, shorter band is not lost: 1080 rows make 17 bands, the last with 56
  // rows.
  const int bands = (end - begin + kRows - 1) / kRows;
  // Bands run at the same time without locks, so rowJob may write only to the rows it is given.
  raster::RowBandPool::Shared().Run(bands, threads, [&](int band) {
    int y0 = begin + band * kRows;
    rowJob(y0, std::min(end, y0 + kRows));
  });
}

void Rasterizer::Clear(Rgba8 color) {
  const PixelRect s = Clip();
  if (s.Empty()) return;
  if (DrawRecording* recording = DrawRecording::For(target_)) {
    recording->AddClear(s, color);
    return;
  }
  const uint32_t value = color.Pack();
  // The whole target is known opaque afterwards only if the other texels already were or none are
  // left out; an opaque clear of one part says nothing about the rest.
  const bool opaque = color.a == 255 && (target_->KnownOpaque() || s == target_->Bounds());
  uint32_t* pixels = target_->PixelsChangedIn(s);
  const size_t stride = size_t(target_->width());
  ForRowBands(s.y, s.yMax(), int64_t(s.width) * s.height, [&](int y0, int y1) {
    // Rows of full width lie end to end in memory, so the band is filled in one go.
    if (s.x == 0 && size_t(s.width) == stride) {
      std::fill(pixels + size_t(y0) * stride, pixels + size_t(y1) * stride, value);
      return;
    }
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = pixels + size_t(y) * stride + size_t(s.x);
      std::fill(row, row + s.width, value);
    }
  });
  if (opaque) target_->MarkOpaque();
}

void Rasterizer::MakeOpaque() {
  const PixelRect s = Clip();
  if (s.Empty()) return;
  if (DrawRecording* recording = DrawRecording::For(target_)) {
    recording->AddMakeOpaque(s);
    return;
  }
  // Comes after the recording test because recorded draws have not changed this mark yet; it could
  // not tell what they will do to alpha.
  if (target_->KnownOpaque()) return;
  const bool whole = s == target_->Bounds();
  uint32_t* pixels = target_->PixelsChangedIn(s);
  const size_t stride = size_t(target_->width());
  ForRowBands(s.y, s.yMax(), int64_t(s.width) * s.height, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = pixels + size_t(y) * stride + size_t(s.x);
      // Alpha is the top byte of a packed texel, so colour stays as it is: 0x40112233 becomes
      // 0xFF112233.
      for (int x = 0; x < s.width; ++x) row[x] |= 0xFF000000u;
    }
  });
  if (whole) target_->MarkOpaque();
}

// Leaves the triangle waiting, so a caller must Flush before the texels are read. The caller has
// also checked that the texture is not the target.
void Rasterizer::Queue(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state,
                       const PixelRect& clip) {
  if (!Finite(a.pos) || !Finite(b.pos) || !Finite(c.pos)) return;
  if (DrawRecording* recording = DrawRecording::For(target_)) {
    recording->AddTriangle(a, b, c, state, clip);
    return;
  }
  auto add = [&](const RasterVertex& p, const RasterVertex& q, const RasterVertex& r) {
    raster::TriangleSetup setup;
    // A triangle refused by the setup adds nothing to the area, the bounds or the alpha flag.
    if (!raster::SetupTriangle(p, q, r, state, clip, setup)) return;
    // Counts the bounding box, not the covered pixels: a 100 by 100 box adds 10000 even if the
    // triangle fills half of it. It only decides whether threads are used.
    pendingArea_ += int64_t(setup.yEnd - setup.yBegin) * int64_t(setup.xEnd - setup.xBegin);
    // Over opaque texels the other blends leave alpha at 255.
    if (setup.blend == BlendMode::Replace || setup.blend == BlendMode::Erase) pendingLowersAlpha_ = true;
    // Flush reports this rectangle as changed, so it must enclose every waiting triangle.
    pendingBounds_ = UnionOf(pendingBounds_, {setup.xBegin, setup.yBegin, setup.xEnd - setup.xBegin,
                                              setup.yEnd - setup.yBegin});
    pending_.push_back(setup);
    // Flushing in the middle of a batch keeps the drawing order and limits the memory used; the
    // next triangle starts a new list.
    if (pending_.size() >= kMaxPending) Flush();
  };
  if (InsideGuard(a) && InsideGuard(b) && InsideGuard(c)) {
    add(a, b, c);
    return;
  }
  // Very large triangles: keep the part inside the guard band, as a fan.
  static const raster::ClipPlane kGuard[4] = {
      {1, 0, 0, 0, kGuardClip}, {-1, 0, 0, 0, kGuardClip}, {0, 1, 0, 0, kGuardClip}, {0, -1, 0, 0, kGuardClip}};
  std::vector<raster::ClipVertex> poly = {ToClip(a), ToClip(b), ToClip(c)}, scratch;
  raster::ClipPolygon(poly, kGuard, 4, scratch);
  // Clipping leaves a convex polygon, so a fan from corner 0 covers it: five corners give 0-1-2,
  // 0-2-3 and 0-3-4. With fewer than three the loop does not run.
  for (size_t i = 1; i + 1 < poly.size(); ++i) add(FromClip(poly[0]), FromClip(poly[i]), FromClip(poly[i + 1]));
}

void Rasterizer::Flush() {
  if (pending_.empty()) return;
  // Must be read before the pending flag is reset below. One Replace or Erase triangle is enough
  // to give up the mark, whatever its colour.
  const bool staysOpaque = target_->KnownOpaque() && !pendingLowersAlpha_;
  uint32_t* pixels = target_->PixelsChangedIn(pendingBounds_);
  const int stride = target_->width();
  const int threads = ThreadsToUse();
  if (threads <= 1 || pendingArea_ < kParallelArea) {
    for (const auto& t : pending_) raster::RasterizeRows(t, t.yBegin, t.yEnd, pixels, stride);
  } else {
    // Bands of rows are independent: each walks every triangle in order over its own rows.
    int yBegin = target_->height(), yEnd = 0;
    for (const auto& t : pending_) {
      yBegin = std::min(yBegin, t.yBegin);
      yEnd = std::max(yEnd, t.yEnd);
    }
    // Rows 10 to 50 make 3 bands: 10-26, 26-42 and 42-50. Since they share no row, blending gives
    // the same order at each pixel as one thread would.
    const int bands = (yEnd - yBegin + kBandRows - 1) / kBandRows;
    raster::RowBandPool::Shared().Run(bands, threads, [&](int band) {
      int y0 = yBegin + band * kBandRows, y1 = std::min(yEnd, y0 + kBandRows);
      for (const auto& t : pending_) {
        // The band's limits are passed, and these may reach past the triangle's own rows.
        if (t.yEnd > y0 && t.yBegin < y1) raster::RasterizeRows(t, y0, y1, pixels, stride);
      }
    });
  }
  pending_.clear();
  pendingArea_ = 0;
  pendingBounds_ = {};
  pendingLowersAlpha_ = false;
  if (staysOpaque) target_->MarkOpaque();
}

// Flushes for a single triangle; many with one state are cheaper through DrawTriangles, which
// shares one flush.
void Rasterizer::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                              const DrawState& state) {
  if (!CanDraw(state, target_)) return;
  Queue(a, b, c, state, Clip());
  Flush();
}

void Rasterizer::DrawTriangles(std::span<const RasterVertex> v, const DrawState& state) {
  if (!CanDraw(state, target_)) return;
  const PixelRect clip = Clip();
  // One or two vertices left over at the end are ignored: 8 vertices draw 2 triangles.
  for (size_t i = 0; i + 2 < v.size(); i += 3) Queue(v[i], v[i + 1], v[i + 2], state, clip);
  Flush();
}

void Rasterizer::DrawIndexed(std::span<const RasterVertex> v, std::span<const uint32_t> idx,
                             const DrawState& state) {
  if (!CanDraw(state, target_)) return;
  const PixelRect clip = Clip();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    // A bad index drops its own triangle and the rest are still drawn.
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
    Queue(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], state, clip);
  }
  Flush();
}

void Rasterizer::Submit(const DrawList& list) {
  const auto& v = list.Vertices();
  const PixelRect clip = Clip();
  for (const auto& batch : list.Batches()) {
    // Skips this batch alone. Batches with different states can wait in one list because each
    // triangle's setup carries its own.
    if (!CanDraw(batch.state, target_)) continue;
    for (uint32_t i = 0; i + 2 < batch.vertexCount; i += 3) {
      size_t k = size_t(batch.firstVertex) + i;
      Queue(v[k], v[k + 1], v[k + 2], batch.state, clip);
    }
  }
  Flush();
}

void Rasterizer::DrawTexture(const Texture& texture, const Rect& r, Color tint, BlendMode blend) {
  RasterVertex a{{r.x, r.y}, {0, 0}, tint}, b{{r.xMax(), r.y}, {1, 0}, tint};
  RasterVertex c{{r.xMax(), r.yMax()}, {1, 1}, tint}, d{{r.x, r.yMax()}, {0, 1}, tint};
  DrawState state{&texture, blend};
  if (!CanDraw(state, target_)) return;
  const PixelRect clip = Clip();
  Queue(a, b, c, state, clip);
  Queue(a, c, d, state, clip);
  Flush();
}

// Clips before dividing by w, since a corner with w at or below zero has no usable pixel position.
// Sides are not cut here: `clipRect` and the guard band deal with x and y.
void Rasterizer::QueueClipped(const Vec4 clip[3], const WorldVertex* v[3], const PixelRect& vp,
                              const DrawState& state, const PixelRect& clipRect) {
  auto toPixels = [&](double x, double y, double w, const Vec2& uv, const Color& col) {
    return RasterVertex{{float(vp.x + (x / w * 0.5 + 0.5) * vp.width), float(vp.y + (y / w * 0.5 + 0.5) * vp.height)},
                        uv,
                        col};
  };
  constexpr float kMinW = 1e-6f;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const Vec4& c = clip[i];
    // Written as a negated test so that a NaN also counts as outside.
    if (!(c.w > kMinW && c.z >= -c.w && c.z <= c.w)) inside = false;
  }
  if (inside) {
    RasterVertex p[3];
    // Here w is dropped, so texture coordinates and colours are interpolated linearly across
    // pixels, without perspective correction.
    for (int i = 0; i < 3; ++i) p[i] = toPixels(clip[i].x, clip[i].y, clip[i].w, v[i]->uv, v[i]->color);
    Queue(p[0], p[1], p[2], state, clipRect);
    return;
  }
  // Depth planes (and w > 0) in clip space.
  static const raster::ClipPlane kDepth[3] = {{0, 0, 1, 1, 0}, {0, 0, -1, 1, 0}, {0, 0, 0, 1, -kMinW}};
  std::vector<raster::ClipVertex> poly, scratch;
  for (int i = 0; i < 3; ++i) {
    const Color& col = v[i]->color;
    poly.push_back({clip[i].x, clip[i].y, clip[i].z, clip[i].w, v[i]->uv.x, v[i]->uv.y, col.r, col.g, col.b, col.a});
  }
  // The planes keep z >= -w, z <= w and w >= kMinW. The first two alone would still allow w = 0,
  // which the division in toPixels cannot take.
  raster::ClipPolygon(poly, kDepth, 3, scratch);
  if (poly.size() < 3) return;
  std::vector<RasterVertex> p;
  for (const auto& c : poly) {
    p.push_back(toPixels(c.x, c.y, c.w, {float(c.u), float(c.v)},
                         {float(c.r), float(c.g), float(c.b), float(c.a)}));
  }
  // Cutting off one corner leaves four, which make two triangles.
  for (size_t i = 1; i + 1 < p.size(); ++i) Queue(p[0], p[i], p[i + 1], state, clipRect);
}

void Rasterizer::DrawWorldTriangles(const Mat4& m, const PixelRect& vp, std::span<const WorldVertex> v,
                                    const DrawState& state) {
  if (!CanDraw(state, target_)) return;
  // The viewport joins the clip because triangles reaching past its sides would otherwise draw
  // outside it.
  const PixelRect clipRect = PixelRect::Intersect(Clip(), vp);
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    const WorldVertex* tri[3] = {&v[i], &v[i + 1], &v[i + 2]};
    Vec4 c[3];
    for (int k = 0; k < 3; ++k) c[k] = m.Multiply({tri[k]->pos.x, tri[k]->pos.y, tri[k]->pos.z, 1});
    QueueClipped(c, tri, vp, state, clipRect);
  }
  Flush();
}

void Rasterizer::DrawWorldIndexed(const Mat4& m, const PixelRect& vp, std::span<const WorldVertex> v,
                                  std::span<const uint32_t> idx, const DrawState& state) {
  if (!CanDraw(state, target_)) return;
  const PixelRect clipRect = PixelRect::Intersect(Clip(), vp);
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
    const WorldVertex* tri[3] = {&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]]};
    Vec4 c[3];
    // Vertices are transformed again for every index that names them; nothing is kept between
    // triangles.
    for (int k = 0; k < 3; ++k) c[k] = m.Multiply({tri[k]->pos.x, tri[k]->pos.y, tri[k]->pos.z, 1});
    QueueClipped(c, tri, vp, state, clipRect);
  }
  Flush();
}

void Rasterizer::CopyTo(Texture& dest) const {
  if (&dest == target_) return;
  const Texture& src = *target_;
  // Resized only when the sizes differ, so repeated copies into one texture reuse its storage.
  if (dest.width() != src.width() || dest.height() != src.height()) dest.Resize(src.width(), src.height());
  if (!src.Empty()) {
    uint32_t* to = dest.Packed().data();
    const uint32_t* from = src.Packed().data();
    const size_t stride = size_t(src.width());
    ForRowBands(0, src.height(), int64_t(src.width()) * src.height(), [&](int y0, int y1) {
      std::memcpy(to + size_t(y0) * stride, from + size_t(y0) * stride, size_t(y1 - y0) * stride * sizeof(uint32_t));
    });
  }
  // Called once all bands are copied, and for an empty source too.
  dest.Apply();
}

}  // namespace engine
