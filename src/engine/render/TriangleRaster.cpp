#include "engine/render/TriangleRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PrescaledSamples.h"
#include "engine/render/TexelCoverage.h"
#include "engine/render/Texture.h"

namespace engine::raster {

namespace {

constexpr int64_t kSub = int64_t(1) << kSubPixelBits;
// Steps larger than this many texels per pixel are clamped (they would overflow the stepping).
constexpr double kTexelStepLimit = double(1 << 20);
constexpr double kColorLimit = double(int64_t(1) << 40);
// Triangles covering fewer pixels than this, or sampling a picture of more than this many
// texels a covered pixel, do without the picture's coverage.
constexpr int64_t kCoverageMinArea = 64 * 64;
constexpr int64_t kCoverageMaxTexelsPerPixel = 16;

constexpr int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

constexpr int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Walks q = floor(n / divisor) down the rows without dividing.
struct EdgeStepper {
  int64_t q = 0, r = 0, dq = 0, dr = 0, divisor = 1;

  void Start(const EdgeFunction& e, int y) {
    int64_t n = e.n0 + e.dn * y;
    divisor = e.divisor;
    q = FloorDiv(n, divisor);
    r = n - q * divisor;
    dq = FloorDiv(e.dn, divisor);
    dr = e.dn - dq * divisor;
  }
  void Step() {
    q += dq;
    r += dr;
    int64_t carry = r >= divisor;
    r -= carry * divisor;
    q += carry;
  }
};

// Nearest integer, halves away from zero (as llround, without the library call).
inline int64_t RoundToInt(double v) { return int64_t(v < 0 ? v - 0.5 : v + 0.5); }

int64_t ToColorFixed(double v) {
  return RoundToInt(std::clamp(v, -kColorLimit, kColorLimit));
}

// What a run of samples can read, from the texture's coverage.
enum class RunKind : uint8_t { Transparent, Opaque, Mixed };

constexpr int kRun = 16;  // samples classified together

// The texels that samples u, u + du, ..., u + (n − 1)·du (and likewise v) can read, as a
// kind. Transparent samples leave the target as it is under every blend that reaches here;
// opaque ones replace it when the blend weighs by source alpha and the tint is opaque.
RunKind Classify(const TriangleSetup& t, bool opaqueCopies, int64_t u, int64_t v, int n) {
  const TextureView& tex = t.texture;
  const int64_t u1 = u + t.uStep * (n - 1), v1 = v + t.vStep * (n - 1);
  int64_t x0 = std::min(u, u1), x1 = std::max(u, u1), y0 = std::min(v, v1), y1 = std::max(v, v1);
  const int64_t half = tex.filter == FilterMode::Bilinear ? kTexelOne / 2 : 0;
  const int64_t reach = half ? 1 : 0;  // a bilinear sample also reads the next texel
  x0 = (x0 - half) >> kTexelFracBits;
  x1 = ((x1 - half) >> kTexelFracBits) + reach;
  y0 = (y0 - half) >> kTexelFracBits;
  y1 = ((y1 - half) >> kTexelFracBits) + reach;
  const int64_t w = tex.width, h = tex.height;
  const TexelCoverage& cov = *tex.coverage;
  if (tex.wrap == WrapMode::Repeat && (x0 < 0 || y0 < 0 || x1 >= w || y1 >= h)) {
    // Across the picture's edge: the whole picture decides.
    if (cov.AllTransparent()) return RunKind::Transparent;
    return opaqueCopies && cov.AllOpaque() ? RunKind::Opaque : RunKind::Mixed;
  }
  if (tex.wrap == WrapMode::Clamp) {
    // Clamped reads beyond the edges read the edge texels.
    x0 = std::clamp<int64_t>(x0, 0, w - 1);
    x1 = std::clamp<int64_t>(x1, 0, w - 1);
    y0 = std::clamp<int64_t>(y0, 0, h - 1);
    y1 = std::clamp<int64_t>(y1, 0, h - 1);
  }
  if (cov.Transparent(int(x0), int(x1), int(y0), int(y1))) return RunKind::Transparent;
  if (opaqueCopies && cov.Opaque(int(x0), int(x1), int(y0), int(y1))) return RunKind::Opaque;
  return RunKind::Mixed;
}

// One sample at a time, the plain way.
void DrawSpanReference(const TriangleSetup& t, int y, int xs, int xe, uint32_t* row) {
  int64_t u = 0, v = 0, c[4] = {};
  if (t.textured) {
    u = TexelToFixed(t.uBase + t.uDx * xs + t.uDy * y);
    v = TexelToFixed(t.vBase + t.vDx * xs + t.vDy * y);
  }
  if (t.tint == TintKind::Gouraud)
    for (int k = 0; k < 4; ++k) c[k] = ToColorFixed(t.cBase[k] + t.cDx[k] * xs + t.cDy[k] * y);
  for (int x = xs; x < xe; ++x) {
    uint32_t src = t.textured ? SampleTexel(t.texture, u, v) : 0xFFFFFFFFu;
    if (t.tint == TintKind::Constant) {
      src = t.textured ? ModulatePixel(src, t.constantColor) : t.constantColor;
    } else if (t.tint == TintKind::Gouraud) {
      uint32_t tint = 0;
      GouraudSpan(c, t.cStep, &tint, 1);
      src = t.textured ? ModulatePixel(src, tint) : tint;
      for (int k = 0; k < 4; ++k) c[k] += t.cStep[k];
    }
    row[x] = BlendPixel(t.blend, src, row[x]);
    u += t.uStep;
    v += t.vStep;
  }
}

void DrawSpan(const TriangleSetup& t, int y, int xs, int xe, uint32_t* row) {
  if (ReferenceSpans()) {
    DrawSpanReference(t, y, xs, xe, row);
    return;
  }
  uint32_t* dst = row + xs;
  const int count = xe - xs;
  // (Erase spans never get here: the row walk clears them itself.)
  if (!t.textured && t.tint != TintKind::Gouraud && t.blend == BlendMode::Replace) {
    FillSpan(dst, t.constantColor, count);
    return;
  }
  int64_t u = 0, v = 0;
  const int64_t du = t.uStep, dv = t.vStep;
  if (t.textured) {
    if (t.uDy == 0 && t.vDx == 0) {
      // Upright: stepped from the row's first allowed column, so that a sample does not
      // depend on where its span begins (kept samples rely on it).
      u = TexelToFixed(t.uBase + t.uDx * t.xBegin) + du * (xs - t.xBegin);
      v = TexelToFixed(t.vBase + t.vDy * y);
    } else {
      u = TexelToFixed(t.uBase + t.uDx * xs + t.uDy * y);
      v = TexelToFixed(t.vBase + t.vDx * xs + t.vDy * y);
    }
  }
  int64_t c[4] = {};
  const int64_t* dc = t.cStep;
  if (t.tint == TintKind::Gouraud) {
    for (int k = 0; k < 4; ++k) c[k] = ToColorFixed(t.cBase[k] + t.cDx[k] * xs + t.cDy[k] * y);
  }
  // Runs of samples that read only transparent texels are skipped, and runs that read only
  // opaque ones copied, when the texture's coverage is known (a replace copies anyway).
  bool classify = t.textured && t.texture.coverage && t.blend != BlendMode::Replace;
  const bool opaqueCopies = t.blend == BlendMode::Alpha &&
                            (t.tint == TintKind::None || (t.tint == TintKind::Constant && (t.constantColor >> 24) == 0xFFu));
  // A wholly opaque picture needs no look at its parts.
  RunKind whole = RunKind::Mixed;
  if (classify && t.texture.coverage->AllOpaque()) {
    classify = false;
    if (opaqueCopies) whole = RunKind::Opaque;
  }
  // Samples kept from an earlier draw of the same mapping, when this span lies within them.
  const uint32_t* kept = nullptr;
  if (t.prescaled && xs >= t.prescaled->x0() && xe <= t.prescaled->x1() && y >= t.prescaled->y0() &&
      y < t.prescaled->y1())
    kept = t.prescaled->Row(y) + (xs - t.prescaled->x0());
  uint32_t src[kSpanChunk];
  uint32_t tints[kSpanChunk];
  for (int done = 0; done < count;) {
    int n = std::min(kSpanChunk, count - done);
    RunKind kind = whole;
    if (classify) {
      // The longest stretch of runs of one kind, up to a chunk. A stretch that skips or
      // copies is found by trying ever longer pieces (a piece of one kind is made of runs of
      // that kind), then shorter ones again down to a run, so that a wide transparent or
      // opaque part of a row costs a few looks rather than one a run.
      int m = std::min(kRun, n);
      kind = Classify(t, opaqueCopies, u, v, m);
      int piece = kRun;
      while (m < n) {
        const int next = std::min(piece, n - m);
        if (Classify(t, opaqueCopies, u + du * m, v + dv * m, next) == kind) {
          m += next;
          if (kind != RunKind::Mixed) piece *= 2;
        } else if (next > kRun) {
          piece = std::max(kRun, next / 2);
        } else {
          break;
        }
      }
      n = m;
    }
    uint32_t* out = dst + done;
    if (kind == RunKind::Opaque) {
      if (kept) std::memcpy(out, kept + done, size_t(n) * sizeof(uint32_t));
      else FetchSpan(t.texture, u, v, du, dv, out, n);
      if (t.tint == TintKind::Constant) ModulateSpan(out, t.constantColor, n);
    } else if (kind == RunKind::Mixed) {
      // A replace writes its samples straight into the target.
      uint32_t* samples = t.blend == BlendMode::Replace ? out : src;
      if (kept) {
        std::memcpy(samples, kept + done, size_t(n) * sizeof(uint32_t));
        if (t.tint == TintKind::Constant) ModulateSpan(samples, t.constantColor, n);
      } else if (t.textured) {
        FetchSpan(t.texture, u, v, du, dv, samples, n);
        if (t.tint == TintKind::Constant) ModulateSpan(samples, t.constantColor, n);
      } else if (t.tint != TintKind::Gouraud) {
        FillSpan(samples, t.constantColor, n);
      }
      if (t.tint == TintKind::Gouraud) {
        GouraudSpan(c, dc, t.textured ? tints : samples, n);
        if (t.textured) ModulateSpan(samples, tints, n);
      }
      if (samples != out) BlendSpan(t.blend, samples, out, n);
    }
    if (t.textured) {
      u += du * n;
      v += dv * n;
    }
    if (t.tint == TintKind::Gouraud)
      for (int k = 0; k < 4; ++k) c[k] += dc[k] * n;
    done += n;
  }
}

// Gradients of an attribute over the triangle (positions relative to p0).
struct Plane {
  double dx = 0, dy = 0;
};
Plane Gradient(double x1, double y1, double x2, double y2, double a0, double a1, double a2, double invDet) {
  double d1 = a1 - a0, d2 = a2 - a0;
  return {(d1 * y2 - d2 * y1) * invDet, (d2 * x1 - d1 * x2) * invDet};
}

}  // namespace

bool SetupTriangle(const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc, const DrawState& state,
                   const PixelRect& clip, TriangleSetup& out) {
  if (clip.Empty()) return false;
  const RasterVertex* v[3] = {&va, &vb, &vc};
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    double x = v[i]->pos.x, y = v[i]->pos.y;
    if (!(std::fabs(x) <= kGuardBand) || !(std::fabs(y) <= kGuardBand)) return false;
    X[i] = RoundToInt(x * double(kSub));
    Y[i] = RoundToInt(y * double(kSub));
  }
  int64_t area2 = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area2 == 0) return false;
  if (area2 < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(v[1], v[2]);
  }

  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t y0 = std::max<int64_t>(clip.y, FloorDiv(minY - kSub / 2, kSub));
  int64_t y1 = std::min<int64_t>(clip.yMax(), FloorDiv(maxY - kSub / 2, kSub) + 1);
  int64_t x0 = std::max<int64_t>(clip.x, FloorDiv(minX - kSub / 2, kSub));
  int64_t x1 = std::min<int64_t>(clip.xMax(), FloorDiv(maxX - kSub / 2, kSub) + 1);
  if (y0 >= y1 || x0 >= x1) return false;
  out.yBegin = int(y0);
  out.yEnd = int(y1);
  out.xBegin = int(x0);
  out.xEnd = int(x1);

  int lefts = 0, rights = 0;
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    int64_t A = Y[i] - Y[j], B = X[j] - X[i];
    int64_t C = -(A * X[i] + B * Y[i]);
    bool inclusive = A > 0 || (A == 0 && B < 0);
    // E(x, y) = A·(256x + 128) + B·(256y + 128) + C; covered when E + bias > 0, that is
    // A·256·x > n(y) with n(y) = −(A·128 + B·(256y + 128) + C + bias).
    int64_t n0 = -(A * (kSub / 2) + B * (kSub / 2) + C + (inclusive ? 1 : 0));
    int64_t dn = -B * kSub;
    if (A == 0) {
      // Horizontal: rows with n(y) < 0 are inside.
      if (dn > 0) out.yEnd = int(std::min<int64_t>(out.yEnd, CeilDiv(-n0, dn)));
      else out.yBegin = int(std::max<int64_t>(out.yBegin, FloorDiv(n0, -dn) + 1));
      continue;
    }
    EdgeFunction& e = A > 0 ? out.left[lefts++] : out.right[rights++];
    e.n0 = n0;
    e.dn = dn;
    e.divisor = (A < 0 ? -A : A) * kSub;
  }
  if (out.yBegin >= out.yEnd || lefts == 0 || rights == 0) return false;
  out.leftCount = lefts;
  out.rightCount = rights;

  // Attribute planes from the snapped positions, evaluated at pixel centres.
  const double px0 = double(X[0]) / kSub, py0 = double(Y[0]) / kSub;
  const double x1r = double(X[1] - X[0]) / kSub, y1r = double(Y[1] - Y[0]) / kSub;
  const double x2r = double(X[2] - X[0]) / kSub, y2r = double(Y[2] - Y[0]) / kSub;
  const double invDet = 1.0 / (x1r * y2r - x2r * y1r);
  // Value at the centre of pixel (x, y): a0 + dx·(x + 0.5 − px0) + dy·(y + 0.5 − py0).
  auto base = [&](double a0, Plane p) { return a0 + p.dx * (0.5 - px0) + p.dy * (0.5 - py0); };

  const Texture* tex = state.texture;
  out.blend = state.blend;
  out.textured = tex != nullptr && out.blend != BlendMode::Erase;
  if (out.textured) {
    out.texture = {tex->Packed().data(), tex->width(), tex->height(), tex->filterMode, tex->wrapMode};
    double w = tex->width(), h = tex->height();
    Plane pu = Gradient(x1r, y1r, x2r, y2r, v[0]->uv.x * w, v[1]->uv.x * w, v[2]->uv.x * w, invDet);
    Plane pv = Gradient(x1r, y1r, x2r, y2r, v[0]->uv.y * h, v[1]->uv.y * h, v[2]->uv.y * h, invDet);
    out.uBase = base(v[0]->uv.x * w, pu);
    out.uDx = pu.dx;
    out.uDy = pu.dy;
    out.vBase = base(v[0]->uv.y * h, pv);
    out.vDx = pv.dx;
    out.vDy = pv.dy;
    out.uStep = TexelToFixed(std::clamp(pu.dx, -kTexelStepLimit, kTexelStepLimit));
    out.vStep = TexelToFixed(std::clamp(pv.dx, -kTexelStepLimit, kTexelStepLimit));
    // Large triangles skip the transparent parts of their picture and copy the opaque ones;
    // working that out reads the whole picture once per change, so only where it can pay.
    const int64_t area = int64_t(out.yEnd - out.yBegin) * int64_t(out.xEnd - out.xBegin);
    const int64_t texels = int64_t(tex->width()) * tex->height();
    if (area >= kCoverageMinArea && texels <= kCoverageMaxTexelsPerPixel * area) {
      out.texture.coverage = &tex->Coverage();
      out.prescaled = FindPrescaled(out, tex->InstanceId(), tex->ChangeCount());
    }
  }

  Rgba8 col[3] = {Rgba8::FromColor(v[0]->color), Rgba8::FromColor(v[1]->color),
                    Rgba8::FromColor(v[2]->color)};
  if (col[0] == col[1] && col[1] == col[2]) {
    out.constantColor = col[0].Pack();
    out.tint = (out.textured && out.constantColor == 0xFFFFFFFFu) ? TintKind::None : TintKind::Constant;
  } else {
    out.tint = TintKind::Gouraud;
    const uint8_t Rgba8::*channel[4] = {&Rgba8::r, &Rgba8::g, &Rgba8::b, &Rgba8::a};
    for (int k = 0; k < 4; ++k) {
      double a0 = col[0].*channel[k] * 65536.0, a1 = col[1].*channel[k] * 65536.0,
             a2 = col[2].*channel[k] * 65536.0;
      Plane p = Gradient(x1r, y1r, x2r, y2r, a0, a1, a2, invDet);
      out.cBase[k] = base(a0, p);
      out.cDx[k] = p.dx;
      out.cDy[k] = p.dy;
      out.cStep[k] = ToColorFixed(p.dx);
    }
  }
  return true;
}

namespace {

// The row walk for a triangle with L left and R right edges (L + R is 2 or 3).
template <int L, int R, bool kErase>
void WalkRows(const TriangleSetup& t, int y0, int y1, uint32_t* target, int stride) {
  EdgeStepper left[L], right[R];
  for (int i = 0; i < L; ++i) left[i].Start(t.left[i], y0);
  for (int i = 0; i < R; ++i) right[i].Start(t.right[i], y0);
  uint32_t* row = target + size_t(y0) * size_t(stride);
  for (int y = y0; y < y1; ++y, row += stride) {
    int64_t xs = t.xBegin, xe = t.xEnd;
    for (int i = 0; i < L; ++i) xs = std::max(xs, left[i].q + 1);
    for (int i = 0; i < R; ++i) xe = std::min(xe, -right[i].q);
    if (xs < xe) {
      if constexpr (kErase) {
        for (int64_t x = xs; x < xe; ++x) row[x] = 0;
      } else {
        DrawSpan(t, y, int(xs), int(xe), row);
      }
    }
    for (int i = 0; i < L; ++i) left[i].Step();
    for (int i = 0; i < R; ++i) right[i].Step();
  }
}

template <bool kErase>
void Walk(const TriangleSetup& t, int y0, int y1, uint32_t* target, int stride) {
  if (t.leftCount == 1 && t.rightCount == 1) {
    WalkRows<1, 1, kErase>(t, y0, y1, target, stride);
  } else if (t.leftCount == 2) {
    WalkRows<2, 1, kErase>(t, y0, y1, target, stride);
  } else {
    WalkRows<1, 2, kErase>(t, y0, y1, target, stride);
  }
}

}  // namespace

void RasterizeRows(const TriangleSetup& t, int y0, int y1, uint32_t* target, int stride) {
  y0 = std::max(y0, t.yBegin);
  y1 = std::min(y1, t.yEnd);
  if (y0 >= y1) return;
  if (t.blend == BlendMode::Erase) {
    Walk<true>(t, y0, y1, target, stride);
  } else {
    Walk<false>(t, y0, y1, target, stride);
  }
}

}  // namespace engine::raster
