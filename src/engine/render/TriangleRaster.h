#pragma once
// Triangle set-up and the row walk. Positions are snapped to 1/256 pixel; a pixel is covered
// when its centre lies inside the triangle, or on an edge that is a left edge or a top edge
// (seen with y up the screen), so triangles sharing an edge never both cover, nor both miss,
// a pixel on it. Each row's span comes from exact integer edge functions, so a band of rows
// gives the same pixels whether it is walked alone or as part of the whole triangle.
#include <cstdint>
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SpanKernels.h"

namespace engine::raster {

class PrescaledSamples;

constexpr int kSubPixelBits = 8;
// Vertex positions must lie within ±kGuardBand pixels; larger triangles are clipped first.
constexpr double kGuardBand = double(1 << 20);

struct EdgeFunction {
  // floor(n / divisor) with n = n0 + y · dn bounds row y: a left edge admits x ≥ that + 1,
  // a right edge x < −that.
  int64_t n0 = 0, dn = 0, divisor = 1;
};

enum class TintKind : uint8_t { None, Constant, Gouraud };

struct TriangleSetup {
  // One or two left and right edges (horizontal edges only limit the rows and are left out).
  EdgeFunction left[2], right[2];
  int leftCount = 0, rightCount = 0;
  int yBegin = 0, yEnd = 0;  // rows to walk, clipped
  int xBegin = 0, xEnd = 0;  // columns allowed, the clip rectangle
  // Attribute at the centre of pixel (x, y) = base + dx · x + dy · y.
  double uBase = 0, uDx = 0, uDy = 0, vBase = 0, vDx = 0, vDy = 0;  // texels
  double cBase[4] = {}, cDx[4] = {}, cDy[4] = {};                   // 0..255, 16 fraction bits
  int64_t uStep = 0, vStep = 0, cStep[4] = {};                      // fixed-point steps along x
  TextureView texture;
  std::shared_ptr<PrescaledSamples> prescaled;  // samples kept from an earlier draw
  bool textured = false;
  TintKind tint = TintKind::None;
  uint32_t constantColor = 0xFFFFFFFFu;
  BlendMode blend = BlendMode::Alpha;
};

// Prepares one triangle whose vertices all lie within the guard band; false when it covers
// nothing inside `clip` (degenerate, outside, or not finite).
bool SetupTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const DrawState& state,
                   const PixelRect& clip, TriangleSetup& out);

// Draws the triangle's rows in [y0, y1) into `target` (row-major, `stride` pixels a row).
void RasterizeRows(const TriangleSetup& t, int y0, int y1, uint32_t* target, int stride);

}  // namespace engine::raster
