#pragma once
// The rasteriser's inner loops over one span of pixels: texture fetch, tint and blend.
// Texture coordinates are in texels with kTexelFracBits fractional bits; a texel's centre
// lies at (i + 0.5). Every loop has a plain and an SSE2 form that give identical results.
#include <cstdint>

#include "engine/render/DrawState.h"
#include "engine/render/Texture.h"

namespace engine {
class TexelCoverage;
}

namespace engine::raster {

constexpr int kTexelFracBits = 24;
constexpr int64_t kTexelOne = int64_t(1) << kTexelFracBits;
// Texel coordinates are kept within ±kTexelLimit texels so that stepping never overflows.
constexpr double kTexelLimit = double(int64_t(1) << 36);

struct TextureView {
  const uint32_t* texels = nullptr;
  int width = 0, height = 0;
  FilterMode filter = FilterMode::Point;
  WrapMode wrap = WrapMode::Clamp;
  // The texture's transparent and opaque blocks, when worked out for this draw.
  const TexelCoverage* coverage = nullptr;
};

// Spans are drawn in chunks of at most this many samples.
constexpr int kSpanChunk = 256;

// Texel coordinate (in texels) to fixed point, clamped; not-a-number gives 0.
int64_t TexelToFixed(double texels);

// x / 255 rounded to nearest, exact for 0 <= x <= 65535.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

uint32_t SampleTexel(const TextureView& tex, int64_t u, int64_t v);
uint32_t BlendPixel(BlendMode mode, uint32_t src, uint32_t dst);
uint32_t ModulatePixel(uint32_t pixel, uint32_t tint);

// Whether FetchSpan may read single texels for a bilinear picture mapped with these steps
// (samples that all sit within 1/512 texel of texel centres). Where it cannot, every sample
// is the same however a row is split into spans.
bool MayReadUnfiltered(int64_t du, int64_t dv);

// out[i] = texel at (u + i·du, v + i·dv), for i in [0, n). Spans of up to
// kSpanChunk samples take the fastest paths.
void FetchSpan(const TextureView& tex, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int n);
// Interpolated colours: channel c of out[i] = (c0 + i·dc) in 0..255 with 16 fractional bits,
// rounded and clamped. Order of the arrays: r, g, b, a.
void GouraudSpan(const int64_t start[4], const int64_t step[4], uint32_t* out, int n);
void ModulateSpan(uint32_t* pixels, uint32_t tint, int n);
void ModulateSpan(uint32_t* pixels, const uint32_t* tints, int n);
void FillSpan(uint32_t* dst, uint32_t value, int n);
void BlendSpan(BlendMode mode, const uint32_t* src, uint32_t* dst, int n);

// Turns the SSE2 forms off (tests compare both forms); on by default where available.
void SetSimdEnabled(bool enabled);
bool SimdEnabled();

// Draws every span one sample at a time (SampleTexel, ModulatePixel, BlendPixel), with no
// row paths, skipped runs or copies: the plain reference that tests hold the fast paths to.
void SetReferenceSpans(bool enabled);
bool ReferenceSpans();

}  // namespace engine::raster
