/*
 * Samples, tints and blends horizontal runs of packed 32-bit pixels. Texture coordinates are fixed
 * point, so a span is a start plus a constant step and its end points bound all its samples.
 * FetchSpan uses that to send the part that needs no wrapping to fast loops, and the rest to
 * per-sample code that wraps each index. The modulate and blend spans work on the fetched pixels,
 * four at a time where SSE2 is available, with a scalar loop for the remainder. Vector and scalar
 * paths must keep the same rounding, or pixels would change with their position in a span.
 */
#include "engine/render/SpanKernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
// Where this stays undefined it counts as 0 in the #if tests below, and only the scalar loops are
// compiled.
#define CRATERED_RASTER_SSE2 1
#endif

namespace engine::raster {

namespace {

// These switches guard no other data, so relaxed loads and stores are enough.
std::atomic<bool> gSimd{true};
std::atomic<bool> gReference{false};

constexpr uint32_t kAlphaMask = 0xFF000000u;

// Pixels hold red in the lowest byte, then green, blue and alpha, so the shifts used are 0, 8, 16
// and 24.
inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

// Index of texel i along an axis of n texels.
inline int WrapIndex(int64_t i, int n, WrapMode wrap) {
  // A negative index becomes huge as unsigned, so this single comparison tests both ends.
  if (uint64_t(i) < uint64_t(n)) return int(i);
  if (wrap == WrapMode::Clamp) return i < 0 ? 0 : n - 1;
  // The remainder takes the sign of i, so a negative one is moved up by n: with n = 4, index -1
  // gives -1 and then 3.
  int64_t m = i % n;
  return int(m < 0 ? m + n : m);
}

// Linear blend of two packed texels, f in 0..255 the weight of b out of 256. Bilinear filtering
// blends down the columns first, then across.
inline uint32_t LerpTexel(uint32_t a, uint32_t b, uint32_t f) {
  // The weights add up to 256, so a channel peaks at 255 * 256 + 128 = 65408. That fits in 16
  // bits, which lets one multiplication carry two channels without spilling into the neighbour.
  // With f = 0 the result is exactly a; blending 0 and 255 with f = 128 gives 32768 >> 8 = 128.
  uint32_t g = 256 - f;
  uint32_t rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8;
  uint32_t ag = ((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

inline uint32_t Bilinear(const TextureView& t, int64_t u, int64_t v) {
  // Texel centres lie at half positions, so half a texel is taken off before splitting into index
  // and weight. At 2.75 texels this leaves 2.25: texels 2 and 3, with weight 64 of 256 on texel 3.
  // At 0.25 it leaves -0.25, which the shift floors to index -1 with weight 192 on texel 0;
  // WrapIndex then resolves the -1.
  int64_t su = u - kTexelOne / 2, sv = v - kTexelOne / 2;
  int64_t iu = su >> kTexelFracBits, iv = sv >> kTexelFracBits;
  uint32_t fu = uint32_t(su >> (kTexelFracBits - 8)) & 0xFFu;
  uint32_t fv = uint32_t(sv >> (kTexelFracBits - 8)) & 0xFFu;
  int x0 = WrapIndex(iu, t.width, t.wrap), x1 = WrapIndex(iu + 1, t.width, t.wrap);
  int y0 = WrapIndex(iv, t.height, t.wrap), y1 = WrapIndex(iv + 1, t.height, t.wrap);
  const uint32_t* r0 = t.texels + size_t(y0) * size_t(t.width);
  const uint32_t* r1 = t.texels + size_t(y1) * size_t(t.width);
  return LerpTexel(LerpTexel(r0[x0], r1[x0], fv), LerpTexel(r0[x1], r1[x1], fv), fu);
}

inline uint32_t PointTexel(const TextureView& t, int64_t u, int64_t v) {
  int x = WrapIndex(u >> kTexelFracBits, t.width, t.wrap);
  int y = WrapIndex(v >> kTexelFracBits, t.height, t.wrap);
  return t.texels[size_t(y) * size_t(t.width) + size_t(x)];
}

// Straight-alpha "over" for one pixel.
inline uint32_t BlendAlpha(uint32_t s, uint32_t d) {
  uint32_t sa = s >> 24, da = d >> 24;
  if (sa == 0) return d;
  // An opaque source or an empty target takes the source pixel whole, its alpha included, so the
  // colour stored under a transparent target never shows through.
  if (sa == 255 || da == 0) return s;
  uint32_t isa = 255 - sa;
  if (da == 255) {
    uint32_t r = Div255(Channel(s, 0) * sa + Channel(d, 0) * isa);
    uint32_t g = Div255(Channel(s, 8) * sa + Channel(d, 8) * isa);
    uint32_t b = Div255(Channel(s, 16) * sa + Channel(d, 16) * isa);
    return r | g << 8 | b << 16 | kAlphaMask;
  }
  // Weights both colours by their share of the resulting alpha, where den is that alpha times 255.
  // For sa = da = 128, ws = 32640 and wd = 16256, so den = 48896 and the alpha is 192; a source
  // channel of 255 over 0 gives 170. den cannot be zero, since sa is at least 1 here.
  uint32_t ws = sa * 255, wd = da * isa, den = ws + wd, half = den / 2;
  uint32_t r = (Channel(s, 0) * ws + Channel(d, 0) * wd + half) / den;
  uint32_t g = (Channel(s, 8) * ws + Channel(d, 8) * wd + half) / den;
  uint32_t b = (Channel(s, 16) * ws + Channel(d, 16) * wd + half) / den;
  return r | g << 8 | b << 16 | Div255(den) << 24;
}

// Colour is weighted by the source alpha, but alpha itself is added unweighted; all four sums stop
// at 255.
inline uint32_t BlendAdditive(uint32_t s, uint32_t d) {
  uint32_t sa = s >> 24;
  uint32_t r = std::min(255u, Channel(d, 0) + Div255(Channel(s, 0) * sa));
  uint32_t g = std::min(255u, Channel(d, 8) + Div255(Channel(s, 8) * sa));
  uint32_t b = std::min(255u, Channel(d, 16) + Div255(Channel(s, 16) * sa));
  uint32_t a = std::min(255u, (d >> 24) + sa);
  return r | g << 8 | b << 16 | a << 24;
}

inline uint32_t BlendStamp(uint32_t s, uint32_t d) {
  uint32_t sa = s >> 24;
  // Stamping leaves fully transparent target pixels untouched and keeps the alpha of the others,
  // so the target's shape does not change.
  if ((d & kAlphaMask) == 0 || sa == 0) return d;
  uint32_t isa = 255 - sa;
  uint32_t r = Div255(Channel(s, 0) * sa + Channel(d, 0) * isa);
  uint32_t g = Div255(Channel(s, 8) * sa + Channel(d, 8) * isa);
  uint32_t b = Div255(Channel(s, 16) * sa + Channel(d, 16) * isa);
  return r | g << 8 | b << 16 | (d & kAlphaMask);
}

void BlendSpanScalar(BlendMode mode, const uint32_t* src, uint32_t* dst, int n) {
  switch (mode) {
    case BlendMode::Alpha:
      for (int i = 0; i < n; ++i) dst[i] = BlendAlpha(src[i], dst[i]);
      break;
    case BlendMode::Additive:
      for (int i = 0; i < n; ++i) dst[i] = BlendAdditive(src[i], dst[i]);
      break;
    case BlendMode::Replace:
      // memcpy requires that the source and target spans do not overlap.
      std::memcpy(dst, src, size_t(n) * sizeof(uint32_t));
      break;
    case BlendMode::Erase:
      // Erases regardless of the source, so even pixels with zero source alpha clear the target.
      std::memset(dst, 0, size_t(n) * sizeof(uint32_t));
      break;
    case BlendMode::StampKeepAlpha:
      for (int i = 0; i < n; ++i) dst[i] = BlendStamp(src[i], dst[i]);
      break;
  }
}

#if CRATERED_RASTER_SSE2

// Unaligned access, so spans may start at any pixel.
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Takes a where the mask is set and b elsewhere; each lane of the mask must be all ones or all
// zeros.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
// Div255 on 16-bit lanes.
inline __m128i Div255x8(__m128i x) {
  // The largest product, 255 * 255 = 65025, reaches 65407 after both additions, so the lanes do
  // not overflow as long as the shifts are the unsigned ones.
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha in all four of its 16-bit lanes.
inline __m128i BroadcastAlpha(__m128i wide) {
  // Once widened, a pixel fills four lanes with alpha in the fourth; 0xFF picks that lane four
  // times in each half.
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}
// Div255(s·a + d·(255 − a)) per channel, a = the source pixel's alpha; the alpha byte of the
// result is meaningless.
inline __m128i LerpBySourceAlpha(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  __m128i alo = BroadcastAlpha(slo), ahi = BroadcastAlpha(shi);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo)));
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi)));
  return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}
// tlo and thi are the factors for the lower and upper two pixels, already widened to 16 bits.
inline __m128i MultiplyChannels(__m128i p, __m128i tlo, __m128i thi) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), tlo);
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), thi);
  return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}

// Returns how many pixels were handled, a multiple of four; the caller finishes the rest. Each
// group of four first tries the cheap uniform cases: a clear source is skipped, an opaque one
// copied, and an opaque target blended without a division.
int BlendAlphaSse2(const uint32_t* src, uint32_t* dst, int n) {
  const __m128i amask = _mm_set1_epi32(int(kAlphaMask)), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = Load(src + i), d = Load(dst + i);
    __m128i sa = _mm_and_si128(s, amask);
    __m128i sClear = _mm_cmpeq_epi32(sa, zero);
    int clearBits = _mm_movemask_epi8(sClear);
    if (clearBits == 0xFFFF) continue;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
      Store(dst + i, s);
      continue;
    }
    __m128i da = _mm_and_si128(d, amask);
    __m128i dOpaque = _mm_cmpeq_epi32(da, amask);
    int opaqueBits = _mm_movemask_epi8(dOpaque);
    if (opaqueBits == 0xFFFF) {
      Store(dst + i, _mm_or_si128(LerpBySourceAlpha(s, d), amask));
      continue;
    }
    int emptyBits = _mm_movemask_epi8(_mm_cmpeq_epi32(da, zero));
    // A partly transparent target pixel needs a division by the combined alpha, so the whole group
    // goes through the scalar blend. Each pixel owns four bits of the masks.
    if ((opaqueBits | emptyBits) != 0xFFFF) {
      for (int k = 0; k < 4; ++k) dst[i + k] = BlendAlpha(src[i + k], dst[i + k]);
      continue;
    }
    // Every target texel here is either opaque or fully transparent.
    __m128i ontoEmpty = Select(sClear, d, s);
    if (opaqueBits == 0) {
      Store(dst + i, ontoEmpty);
      continue;
    }
    // Needs no separate case for clear or opaque source pixels: alpha 0 gives back the target and
    // alpha 255 the source exactly.
    __m128i ontoOpaque = _mm_or_si128(LerpBySourceAlpha(s, d), amask);
    Store(dst + i, Select(dOpaque, ontoOpaque, ontoEmpty));
  }
  return i;
}

int BlendAdditiveSse2(const uint32_t* src, uint32_t* dst, int n) {
  const __m128i zero = _mm_setzero_si128();
  // Alpha lanes are weighted by 255 instead of by alpha, so that they add sa itself.
  const __m128i keepColour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  // The intrinsic lists the highest lane first, so the 255s land in the alpha lanes of the two
  // pixels.
  const __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = Load(src + i);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i alo = _mm_or_si128(_mm_and_si128(BroadcastAlpha(slo), keepColour), alpha255);
    __m128i ahi = _mm_or_si128(_mm_and_si128(BroadcastAlpha(shi), keepColour), alpha255);
    __m128i add = _mm_packus_epi16(Div255x8(_mm_mullo_epi16(slo, alo)), Div255x8(_mm_mullo_epi16(shi, ahi)));
    // The saturating byte addition does the work of the scalar code's min with 255.
    Store(dst + i, _mm_adds_epu8(Load(dst + i), add));
  }
  return i;
}

int BlendStampSse2(const uint32_t* src, uint32_t* dst, int n) {
  const __m128i amask = _mm_set1_epi32(int(kAlphaMask)), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = Load(src + i), d = Load(dst + i);
    __m128i sClear = _mm_cmpeq_epi32(_mm_and_si128(s, amask), zero);
    if (_mm_movemask_epi8(sClear) == 0xFFFF) continue;
    __m128i da = _mm_and_si128(d, amask);
    // A pixel stays as it is when either its target or its source is fully transparent, matching
    // the early return in BlendStamp.
    __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(da, zero), sClear);
    // The blend's alpha byte is unusable, so it is cleared and replaced by the target's own alpha.
    __m128i mixed = _mm_or_si128(_mm_andnot_si128(amask, LerpBySourceAlpha(s, d)), da);
    Store(dst + i, Select(keep, d, mixed));
  }
  return i;
}

#endif  // CRATERED_RASTER_SSE2

}  // namespace

void SetSimdEnabled(bool enabled) { gSimd.store(enabled, std::memory_order_relaxed); }
bool SimdEnabled() {
#if CRATERED_RASTER_SSE2
  return gSimd.load(std::memory_order_relaxed);
#else
  // Without SSE2 the setting has no effect and this reports false.
  return false;
#endif
}

void SetReferenceSpans(bool enabled) { gReference.store(enabled, std::memory_order_relaxed); }
bool ReferenceSpans() { return gReference.load(std::memory_order_relaxed); }

int64_t TexelToFixed(double texels) {
  // Only NaN differs from itself; it becomes 0, since it would pass through the clamp and cannot
  // be converted to an integer.
  if (!(texels == texels)) return 0;
  // Clamping comes before the conversion, so infinities and huge values end at the limit instead
  // of overflowing.
  double f = std::clamp(texels, -kTexelLimit, kTexelLimit) * double(kTexelOne);
  // The cast truncates towards zero, so half is added away from zero to round: 2.5 becomes 3 and
  // -2.5 becomes -3.
  return int64_t(f < 0 ? f - 0.5 : f + 0.5);
}

uint32_t SampleTexel(const TextureView& tex, int64_t u, int64_t v) {
  // A view without texels or with an empty size reads as transparent black.
  if (!tex.texels || tex.width <= 0 || tex.height <= 0) return 0;
  return tex.filter == FilterMode::Bilinear ? Bilinear(tex, u, v) : PointTexel(tex, u, v);
}

uint32_t BlendPixel(BlendMode mode, uint32_t src, uint32_t dst) {
  switch (mode) {
    case BlendMode::Alpha: return BlendAlpha(src, dst);
    case BlendMode::Additive: return BlendAdditive(src, dst);
    case BlendMode::Replace: return src;
    case BlendMode::Erase: return 0;
    case BlendMode::StampKeepAlpha: return BlendStamp(src, dst);
  }
  return dst;
}

// Multiplies each channel as a fraction of 255: 200 by 128 gives 100, and a tint channel of 255
// leaves the pixel's channel unchanged.
uint32_t ModulatePixel(uint32_t p, uint32_t t) {
  return Div255(Channel(p, 0) * Channel(t, 0)) | Div255(Channel(p, 8) * Channel(t, 8)) << 8 |
         Div255(Channel(p, 16) * Channel(t, 16)) << 16 | Div255(Channel(p, 24) * Channel(t, 24)) << 24;
}

namespace {

constexpr int64_t FloorDiv64(int64_t n, int64_t d) {
  // C++ division truncates towards zero, so an inexact quotient with mixed signs is lowered by
  // one: -7 / 2 gives -3, then -4.
  int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}
constexpr int64_t CeilDiv64(int64_t n, int64_t d) { return -FloorDiv64(-n, d); }

// Narrows [i0, i1) to the steps i with lo <= x0 + i·d < hi.
void KeepInside(int64_t x0, int64_t d, int64_t lo, int64_t hi, int& i0, int& i1) {
  int64_t a, b;
  // A coordinate that does not move is inside for the whole span or for none of it; in the second
  // case the range is emptied.
  if (d == 0) {
    if (x0 >= lo && x0 < hi) return;
    i1 = i0;
    return;
  }
  if (d > 0) {
    // a is the first step that reaches lo and b the first that reaches hi. With x0 = -5, d = 2, lo
    // = 0 and hi = 10 they are 3 and 8: step 3 is at 1, step 7 at 9 and step 8 at 11.
    a = CeilDiv64(lo - x0, d);
    b = CeilDiv64(hi - x0, d);
  } else {
    // Moving down, a is the first step below hi and b the first below lo. With x0 = 12, d = -3, lo
    // = 0 and hi = 10 they are 1 and 5: step 1 is at 9, step 4 at 0, which still counts, and step
    // 5 at -3.
    a = FloorDiv64(x0 - hi, -d) + 1;
    b = FloorDiv64(x0 - lo, -d) + 1;
  }
  // Clamping to the incoming range lets calls for u and v be chained to intersect their ranges.
  // The range must satisfy i0 <= i1 on entry, and an empty result has i0 == i1.
  i0 = int(std::clamp<int64_t>(a, i0, i1));
  i1 = int(std::clamp<int64_t>(b, i0, i1));
}

// How near texel centres samples must sit to be read unfiltered: 1/512 texel.
constexpr int64_t kNearCentre = kTexelOne >> 9;

// Whether x sits within `tol` of a texel centre.
inline bool NearCentre(int64_t x, int64_t tol) {
  int64_t f = x & (kTexelOne - 1);
  return f >= kTexelOne / 2 - tol && f <= kTexelOne / 2 + tol;
}
// Distance of a step from the nearest whole number of texels.
inline int64_t OffWhole(int64_t d) {
  // Masking also works for negative steps: -1 texel gives 0, and 0.75 gives a distance of 0.25.
  int64_t f = d & (kTexelOne - 1);
  return f >= kTexelOne / 2 ? kTexelOne - f : f;
}

// Needs every sample inside the texture, since no index is wrapped or checked.
void FetchPointInside(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int n) {
  const int64_t vLast = v + dv * (n - 1);
  // v changes evenly, so equal first and last rows mean that the whole span reads one row.
  if ((v >> kTexelFracBits) == (vLast >> kTexelFracBits)) {
    const uint32_t* row = t.texels + size_t(v >> kTexelFracBits) * size_t(t.width);
    if (du == kTexelOne) {
      // A step of exactly one texel reads consecutive texels whatever the fraction of u, so the
      // run is a plain copy.
      std::memcpy(out, row + (u >> kTexelFracBits), size_t(n) * sizeof(uint32_t));
      return;
    }
    for (int i = 0; i < n; ++i, u += du) out[i] = row[u >> kTexelFracBits];
    return;
  }
  const size_t w = size_t(t.width);
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    out[i] = t.texels[size_t(v >> kTexelFracBits) * w + size_t(u >> kTexelFracBits)];
  }
}

// Bilinear samples along one texture row pair (v constant): the rows are blended down once per
// texel, then each sample blends two neighbours across. Same arithmetic as the general path.
// False when the span reads more texels than two a sample, where that would not pay.
bool FetchBilinearAlongRow(const TextureView& t, int64_t su, int64_t sv, int64_t du, uint32_t* out, int n) {
  constexpr int kMaxTexels = 2 * kSpanChunk + 4;
  const int64_t first = su >> kTexelFracBits, last = (su + du * (n - 1)) >> kTexelFracBits;
  // The count includes both end texels and the right-hand neighbour of the last: samples from
  // texel 3 to texel 6 need texels 3 to 7, so 5. Taking the minimum and maximum covers spans that
  // run leftwards.
  const int64_t lo = std::min(first, last), count = std::max(first, last) - lo + 2;
  // Refusing happens before anything is written to `out`, so the caller can run the general loop
  // instead. The first limit keeps the blended texels within the stack buffer.
  if (count > kMaxTexels || count > 2 * int64_t(n) + 2) return false;
  const size_t w = size_t(t.width);
  const uint32_t* r0 = t.texels + size_t(sv >> kTexelFracBits) * w + size_t(lo);
  const uint32_t* r1 = r0 + w;
  const uint32_t fv = uint32_t(sv >> (kTexelFracBits - 8)) & 0xFFu;
  alignas(16) uint32_t col[kMaxTexels + 4];
  int k = 0;
  int i = 0;
  // Makes su relative to col, whose first entry is texel lo.
  su -= lo * kTexelOne;
#if CRATERED_RASTER_SSE2
  if (SimdEnabled()) {
    const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256), round = _mm_set1_epi16(128);
    if (fv == 0) {
      // On the lower row exactly: the blend down gives that row's texels.
      std::memcpy(col, r0, size_t(count) * sizeof(uint32_t));
      k = int(count);
    }
    // The same weights and rounding as LerpTexel, with each channel in its own 16-bit lane.
    const __m128i wv = _mm_set1_epi16(short(fv)), iv = _mm_sub_epi16(c256, wv);
    for (; k + 4 <= count; k += 4) {
      __m128i a = Load(r0 + k), b = Load(r1 + k);
      __m128i lo16 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), iv),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wv));
      __m128i hi16 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), iv),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wv));
      lo16 = _mm_srli_epi16(_mm_add_epi16(lo16, round), 8);
      hi16 = _mm_srli_epi16(_mm_add_epi16(hi16, round), 8);
      Store(col + k, _mm_packus_epi16(lo16, hi16));
    }
    for (; k < count; ++k) col[k] = LerpTexel(r0[k], r1[k], fv);
    // Two samples at a time: [left texels of A | of B] and [right texels of A | of B].
    for (; i + 2 <= n; i += 2, su += 2 * du) {
      int64_t sa = su, sb = su + du;
      __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + (sa >> kTexelFracBits))), zero);
      __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + (sb >> kTexelFracBits))), zero);
      __m128i left = _mm_unpacklo_epi64(a, b), right = _mm_unpackhi_epi64(a, b);
      // A and B have different weights across, so each weight fills the four lanes of its own
      // sample.
      __m128i wa = _mm_set1_epi16(short((sa >> (kTexelFracBits - 8)) & 0xFF));
      __m128i wb = _mm_set1_epi16(short((sb >> (kTexelFracBits - 8)) & 0xFF));
      __m128i wu = _mm_unpacklo_epi64(wa, wb);
      __m128i mix = _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(c256, wu)), _mm_mullo_epi16(right, wu));
      mix = _mm_srli_epi16(_mm_add_epi16(mix, round), 8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(mix, zero));
    }
  }
#endif
  // After the vector path k has already reached count, and only an odd last sample is left for the
  // loop below.
  for (; k < count; ++k) col[k] = LerpTexel(r0[k], r1[k], fv);
  for (; i < n; ++i, su += du) {
    size_t x0 = size_t(su >> kTexelFracBits);
    out[i] = LerpTexel(col[x0], col[x0 + 1], uint32_t(su >> (kTexelFracBits - 8)) & 0xFFu);
  }
  return true;
}

// The general bilinear loop, one sample at a time.
void FetchBilinearEach(const TextureView& t, int64_t su, int64_t sv, int64_t du, int64_t dv, uint32_t* out, int n) {
  // Every sample reads a 2 by 2 block without wrapping, so the texel to the right and the row
  // below must exist for all of them.
  const size_t w = size_t(t.width);
  int i = 0;
#if CRATERED_RASTER_SSE2
  if (SimdEnabled()) {
    const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256), round = _mm_set1_epi16(128);
    auto load = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // Two samples at a time: each blends its own two texels down, then both blend across
    // together.
    for (; i + 2 <= n; i += 2, su += 2 * du, sv += 2 * dv) {
      const int64_t ub = su + du, vb = sv + dv;
      const uint32_t* a = t.texels + size_t(sv >> kTexelFracBits) * w + size_t(su >> kTexelFracBits);
      const uint32_t* b = t.texels + size_t(vb >> kTexelFracBits) * w + size_t(ub >> kTexelFracBits);
      const __m128i top = _mm_unpacklo_epi64(load(a), load(b)), bottom = _mm_unpacklo_epi64(load(a + w), load(b + w));
      const __m128i wva = _mm_set1_epi16(short((sv >> (kTexelFracBits - 8)) & 0xFF));
      const __m128i wvb = _mm_set1_epi16(short((vb >> (kTexelFracBits - 8)) & 0xFF));
      // Each sample has its own weight down the columns, so A is taken from the lower halves of
      // top and bottom and B from the upper halves.
      __m128i colA = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), _mm_sub_epi16(c256, wva)),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wva));
      __m128i colB = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), _mm_sub_epi16(c256, wvb)),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), wvb));
      colA = _mm_srli_epi16(_mm_add_epi16(colA, round), 8);
      colB = _mm_srli_epi16(_mm_add_epi16(colB, round), 8);
      // Regroups by column, so that one multiplication with wu blends both samples across.
      const __m128i left = _mm_unpacklo_epi64(colA, colB), right = _mm_unpackhi_epi64(colA, colB);
      const __m128i wu = _mm_unpacklo_epi64(_mm_set1_epi16(short((su >> (kTexelFracBits - 8)) & 0xFF)),
                                            _mm_set1_epi16(short((ub >> (kTexelFracBits - 8)) & 0xFF)));
      __m128i mix = _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(c256, wu)), _mm_mullo_epi16(right, wu));
      mix = _mm_srli_epi16(_mm_add_epi16(mix, round), 8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(mix, zero));
    }
    for (; i < n; ++i, su += du, sv += dv) {
      size_t x0 = size_t(su >> kTexelFracBits), y0 = size_t(sv >> kTexelFracBits);
      int fu = int(su >> (kTexelFracBits - 8)) & 0xFF;
      int fv = int(sv >> (kTexelFracBits - 8)) & 0xFF;
      const uint32_t* r0 = t.texels + y0 * w + x0;
      // [c00 | c10] and [c01 | c11], four 16-bit channels each.
      __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
      __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + w)), zero);
      __m128i wv = _mm_set1_epi16(short(fv));
      __m128i col = _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(c256, wv)), _mm_mullo_epi16(bottom, wv));
      col = _mm_srli_epi16(_mm_add_epi16(col, round), 8);
      __m128i wu = _mm_set1_epi16(short(fu));
      // The byte shift brings the right-hand column into the low half; only that half of the sum
      // reaches the result.
      __m128i row = _mm_add_epi16(_mm_mullo_epi16(col, _mm_sub_epi16(c256, wu)),
                                  _mm_mullo_epi16(_mm_srli_si128(col, 8), wu));
      row = _mm_srli_epi16(_mm_add_epi16(row, round), 8);
      out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(row, zero)));
    }
    return;
  }
#endif
  for (; i < n; ++i, su += du, sv += dv) {
    size_t x0 = size_t(su >> kTexelFracBits), y0 = size_t(sv >> kTexelFracBits);
    uint32_t fu = uint32_t(su >> (kTexelFracBits - 8)) & 0xFFu;
    uint32_t fv = uint32_t(sv >> (kTexelFracBits - 8)) & 0xFFu;
    const uint32_t* r0 = t.texels + y0 * w + x0;
    // Down first, then across, as in Bilinear. Each blend rounds to 8 bits, so swapping the order
    // could change the result.
    out[i] = LerpTexel(LerpTexel(r0[0], r0[w], fv), LerpTexel(r0[1], r0[w + 1], fv), fu);
  }
}

void FetchBilinearInside(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int n) {
  const int64_t half = kTexelOne / 2;
  int64_t su = u - half, sv = v - half;
  // With v constant, the whole span shares one row pair and one weight, which is what the row path
  // needs.
  if (dv == 0) {
    if (!FetchBilinearAlongRow(t, su, sv, du, out, n)) FetchBilinearEach(t, su, sv, du, dv, out, n);
    return;
  }
  // A slightly turned span: the samples share their row pair and their weight down the
  // columns (8 bits of v's fraction) over runs, and each run takes the row path with the
  // same arithmetic as one sample at a time.
  constexpr int kWeightShift = kTexelFracBits - 8;
  constexpr int kMinRun = 8;
  // Runs too short, or steps too long for the row path: one sample at a time throughout.
  if (std::abs(dv) * kMinRun > (int64_t(1) << kWeightShift) || std::abs(du) > 2 * kTexelOne) {
    FetchBilinearEach(t, su, sv, du, dv, out, n);
    return;
  }
  int i = 0;
  while (i < n) {
    // Equal keys mean the same row pair and the same weight down. If a weight step were 256 units
    // and sv lay 10 units into it, dv = 3 would give (256 - 10 + 2) / 3 = 82 samples, the last at
    // 253; dv = -3 would give 10 / 3 + 1 = 4 samples, at 10, 7, 4 and 1. dv is not zero here, as
    // that case returned above.
    const int64_t key = sv >> kWeightShift;
    // Steps until v leaves [key, key + 1) in units of the weight's step.
    int64_t steps = dv > 0 ? ((key + 1) * (int64_t(1) << kWeightShift) - sv + dv - 1) / dv
                           : (sv - key * (int64_t(1) << kWeightShift)) / -dv + 1;
    const int run = int(std::min<int64_t>(steps, n - i));
    // The start and end of a span can cut a run short, and short runs do not repay blending the
    // rows first.
    if (run < kMinRun || !FetchBilinearAlongRow(t, su, sv, du, out + i, run)) {
      FetchBilinearEach(t, su, sv, du, dv, out + i, run);
    }
    i += run;
    su += du * run;
    sv += dv * run;
  }
}

}  // namespace

bool MayReadUnfiltered(int64_t du, int64_t dv) {
  // Allows steps within 1/256 texel of a whole number. This is necessary but not sufficient:
  // FetchSpan also checks where the span starts and ends and how far it drifts.
  return OffWhole(du) <= 2 * kNearCentre && OffWhole(dv) <= 2 * kNearCentre;
}

void FetchSpan(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int n) {
  if (n <= 0) return;
  if (!t.texels || t.width <= 0 || t.height <= 0) {
    std::memset(out, 0, size_t(n) * sizeof(uint32_t));
    return;
  }
  const int64_t hiU = int64_t(t.width) * kTexelOne, hiV = int64_t(t.height) * kTexelOne;
  // Both coordinates change evenly, so checking the first and last sample covers all those
  // between.
  const int64_t uLast = u + du * (n - 1), vLast = v + dv * (n - 1);
  bool bilinear = t.filter == FilterMode::Bilinear;
  if (bilinear) {
    // A span whose samples all lie within 1/512 texel of texel centres reads single texels: the
    // common case of a picture drawn at its own size. (Filtering would change them by at most
    // one step of 1/255.)
    const int64_t tol = kNearCentre;
    // The drift limits matter as well as the end points. A step off by 1/256 texel over 257
    // samples drifts by one whole texel: both ends can sit on centres while the middle sample
    // falls halfway between two texels.
    bilinear = !(MayReadUnfiltered(du, dv) && NearCentre(u, tol) && NearCentre(uLast, tol) && NearCentre(v, tol) &&
                 NearCentre(vLast, tol) && OffWhole(du) * (n - 1) <= 2 * tol && OffWhole(dv) * (n - 1) <= 2 * tol);
  }
  // The steps whose samples need no wrapping form one run [i0, i1); the rest take the slow path.
  int i0 = 0, i1 = n;
  // Filtering reads the texel at u - 1/2 and the next one. Keeping u at least half a texel from
  // both edges keeps both indices between 0 and width - 1; the same holds for v.
  const int64_t margin = bilinear ? kTexelOne / 2 : 0;
  const bool allInside = std::min(u, uLast) >= margin && std::max(u, uLast) < hiU - margin &&
                         std::min(v, vLast) >= margin && std::max(v, vLast) < hiV - margin;
  if (!allInside && t.wrap == WrapMode::Repeat) {
    // A tiled picture: walk the span one tile at a time, each run inside a tile on the
    // fast path with its coordinates brought into the first tile.
    auto wrap = [](int64_t x, int64_t period) {
      // The remainder of a negative coordinate is negative, so one period is added to bring it
      // into the first tile.
      x %= period;
      return x < 0 ? x + period : x;
    };
    int i = 0;
    while (i < n) {
      const int64_t uu = wrap(u + du * i, hiU), vv = wrap(v + dv * i, hiV);
      int r0 = 0, r1 = n - i;
      // r0 stays 0 only if the current sample is inside on both axes, and r1 is then the length of
      // the run up to the first sample that leaves the tile's inner area.
      KeepInside(uu, du, margin, hiU - margin, r0, r1);
      KeepInside(vv, dv, margin, hiV - margin, r0, r1);
      // Both branches advance by at least one sample, so the walk ends. With point sampling the
      // margin is 0 and a wrapped sample is always inside, so this branch serves filtered spans.
      if (r0 != 0 || r1 <= 0) {
        // Near a tile's edge: this sample blends across it.
        out[i] = bilinear ? Bilinear(t, u + du * i, v + dv * i) : PointTexel(t, u + du * i, v + dv * i);
        ++i;
        continue;
      }
      // The run starts from the wrapped coordinates, because the fast loops index the texels
      // directly.
      if (bilinear) FetchBilinearInside(t, uu, vv, du, dv, out + i, r1);
      else FetchPointInside(t, uu, vv, du, dv, out + i, r1);
      i += r1;
    }
    return;
  }
  if (!allInside) {
    // Splits a clamped span into before, inside and after. Point sampling 8 pixels from u = -2 in
    // steps of one texel over a width of 4 gives i0 = 2 and i1 = 6: two copies of texel 0, the
    // four texels, then two copies of texel 3.
    KeepInside(u, du, margin, hiU - margin, i0, i1);
    KeepInside(v, dv, margin, hiV - margin, i0, i1);
    // When no sample is inside, the first loop below takes the whole span.
    if (i0 >= i1) i0 = i1 = n;
  }
  for (int i = 0; i < i0; ++i) out[i] = bilinear ? Bilinear(t, u + du * i, v + dv * i) : PointTexel(t, u + du * i, v + dv * i);
  if (i1 > i0) {
    if (bilinear) {
      FetchBilinearInside(t, u + du * i0, v + dv * i0, du, dv, out + i0, i1 - i0);
    } else {
      FetchPointInside(t, u + du * i0, v + dv * i0, du, dv, out + i0, i1 - i0);
    }
  }
  for (int i = i1; i < n; ++i) out[i] = bilinear ? Bilinear(t, u + du * i, v + dv * i) : PointTexel(t, u + du * i, v + dv * i);
}

void GouraudSpan(const int64_t start[4], const int64_t step[4], uint32_t* out, int n) {
  int64_t c[4] = {start[0], start[1], start[2], start[3]};
  for (int i = 0; i < n; ++i) {
    uint32_t p = 0;
    for (int k = 0; k < 4; ++k) {
      // Channels carry 16 fraction bits, and adding 0x8000 rounds to nearest: 0x7F8000 is 127.5
      // and becomes 128.
      int64_t q = (c[k] + 0x8000) >> 16;
      // Only the stored value is clamped. The running sum keeps any excess, so a channel that
      // starts out of range comes back in at the right pixel.
      p |= uint32_t(std::clamp<int64_t>(q, 0, 255)) << (8 * k);
      c[k] += step[k];
    }
    out[i] = p;
  }
}

void ModulateSpan(uint32_t* px, uint32_t tint, int n) {
  int i = 0;
#if CRATERED_RASTER_SSE2
  if (SimdEnabled()) {
    // One tint serves all pixels, so it is widened once outside the loop and used for both halves.
    const __m128i t = _mm_unpacklo_epi8(_mm_set1_epi32(int(tint)), _mm_setzero_si128());
    for (; i + 4 <= n; i += 4) Store(px + i, MultiplyChannels(Load(px + i), t, t));
  }
#endif
  for (; i < n; ++i) px[i] = ModulatePixel(px[i], tint);
}

void ModulateSpan(uint32_t* px, const uint32_t* tints, int n) {
  int i = 0;
#if CRATERED_RASTER_SSE2
  if (SimdEnabled()) {
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
      __m128i t = Load(tints + i);
      // Here each pixel has its own tint, so the lower and upper pairs are widened separately;
      // `tints` must hold n entries.
      Store(px + i, MultiplyChannels(Load(px + i), _mm_unpacklo_epi8(t, zero), _mm_unpackhi_epi8(t, zero)));
    }
  }
#endif
  for (; i < n; ++i) px[i] = ModulatePixel(px[i], tints[i]);
}

void FillSpan(uint32_t* dst, uint32_t value, int n) { std::fill(dst, dst + n, value); }

void BlendSpan(BlendMode mode, const uint32_t* src, uint32_t* dst, int n) {
  int done = 0;
#if CRATERED_RASTER_SSE2
  if (SimdEnabled()) {
    switch (mode) {
      case BlendMode::Alpha: done = BlendAlphaSse2(src, dst, n); break;
      case BlendMode::Additive: done = BlendAdditiveSse2(src, dst, n); break;
      case BlendMode::StampKeepAlpha: done = BlendStampSse2(src, dst, n); break;
      // Replace and Erase leave `done` at 0 and go entirely to the scalar function, which handles
      // them with memcpy and memset.
      default: break;
    }
  }
#endif
  // Takes what the vector loop left over: of 10 alpha-blended pixels, 8 are done above and 2 here.
  // With SIMD off it blends the whole span.
  BlendSpanScalar(mode, src + done, dst + done, n - done);
}

}  // namespace engine::raster
