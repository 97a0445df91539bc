#include "engine/physics/OutlineTracer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/physics/PathSimplifier.h"
#include "engine/physics/SelfIntersection.h"

namespace engine {
namespace {

// Walking directions, counter-clockwise: +x, +y, -x, -y. A left turn adds one.
constexpr int kStepX[4] = {1, 0, -1, 0};
constexpr int kStepY[4] = {0, 1, 0, -1};

// Distance that simplified edges of one path must keep from each other (rounding to local
// units and later transforms must not turn a touch into a crossing).
constexpr float kClearancePixels = 0.01f;

}  // namespace

bool OutlineTracer::ResolveRegion(int width, int height, const OutlineTraceSettings& settings,
                                  Region& region) const {
  region = {0, 0, width, height};
  const Rect& r = settings.rect;
  if (r.width > 0 && r.height > 0) {
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), 0, height);
    region = {x0, y0, x1 - x0, y1 - y0};
  }
  return region.width > 0 && region.height > 0;
}

std::vector<Path> OutlineTracer::Trace(const AlphaMaskView& mask, const OutlineTraceSettings& settings) {
  if (mask.width < 0 || mask.height < 0 || (mask.alpha == nullptr && mask.width > 0 && mask.height > 0)) {
    Log::Warning("Physics: outline tracing skipped: no alpha data for a {}x{} mask", mask.width, mask.height);
    return {};
  }
  Region region;
  if (!ResolveRegion(mask.width, mask.height, settings, region)) return {};

  const ptrdiff_t texelStride = mask.texelStride;
  const ptrdiff_t rowStride = mask.rowStride != 0 ? mask.rowStride : ptrdiff_t(mask.width) * texelStride;
  const int paddedWidth = region.width + 2;
  solid_.assign(size_t(paddedWidth) * (region.height + 2), 0);
  const uint8_t threshold = settings.alphaThreshold;
  for (int y = 0; y < region.height; ++y) {
    const uint8_t* src = mask.alpha + (region.y + y) * rowStride + region.x * texelStride;
    uint8_t* dst = &solid_[size_t(y + 1) * paddedWidth + 1];
    // Constant strides let the compiler vectorise the common layouts (alpha only, RGBA8).
    if (texelStride == 1) {
      for (int x = 0; x < region.width; ++x) dst[x] = src[x] > threshold;
    } else if (texelStride == 4) {
      for (int x = 0; x < region.width; ++x) dst[x] = src[x * 4] > threshold;
    } else {
      for (int x = 0; x < region.width; ++x) dst[x] = src[x * texelStride] > threshold;
    }
  }
  return TraceSolid(region, settings);
}

std::vector<Path> OutlineTracer::Trace(int width, int height, const std::function<uint8_t(int, int)>& alphaAt,
                                       const OutlineTraceSettings& settings) {
  if (!alphaAt) {
    Log::Warning("Physics: outline tracing skipped: no alpha source for a {}x{} mask", width, height);
    return {};
  }
  Region region;
  if (!ResolveRegion(std::max(width, 0), std::max(height, 0), settings, region)) return {};
  const int paddedWidth = region.width + 2;
  solid_.assign(size_t(paddedWidth) * (region.height + 2), 0);
  for (int y = 0; y < region.height; ++y) {
    uint8_t* dst = &solid_[size_t(y + 1) * paddedWidth + 1];
    for (int x = 0; x < region.width; ++x) dst[x] = alphaAt(region.x + x, region.y + y) > settings.alphaThreshold;
  }
  return TraceSolid(region, settings);
}

std::vector<Path> OutlineTracer::TraceSolid(const Region& region, const OutlineTraceSettings& settings) {
  width_ = region.width;
  height_ = region.height;
  const int paddedWidth = width_ + 2;
  visited_.assign(size_t(width_) * (height_ + 1), 0);

  float pixelsPerUnit = settings.pixelsPerUnit;
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Log::Warning("Physics: outline tracing got pixels per unit {}; using 100", pixelsPerUnit);
    pixelsPerUnit = 100;
  }
  const float unitsPerPixel = 1.0f / pixelsPerUnit;
  const Vec2 pivot = settings.pivot;

  std::vector<Path> paths;
  // Horizontal texel edges on line j lie between padded rows j (texel row j - 1) and j + 1.
  for (int j = 0; j <= height_; ++j) {
    const uint8_t* below = &solid_[size_t(j) * paddedWidth + 1];
    const uint8_t* above = below + paddedWidth;
    const uint8_t* seen = &visited_[size_t(j) * width_];
    int x = 0;
    while (x < width_) {
      if (x + 8 <= width_) {
        uint64_t a, b;
        std::memcpy(&a, below + x, 8);
        std::memcpy(&b, above + x, 8);
        if (a == b) {
          x += 8;
          continue;
        }
      }
      const int end = std::min(x + 8, width_);
      for (; x < end; ++x) {
        if (below[x] == above[x] || seen[x]) continue;
        // Opaque above: walk +x along the edge; opaque below: walk -x from its right end.
        if (above[x])
          FollowBoundary(x, j, 0);
        else
          FollowBoundary(x + 1, j, 2);

        // Simplifying the two sides of a thin neck apart can make them cross or touch; the
        // traced corners never do, so simplify less until they keep clear of each other.
        float tolerance = settings.tolerancePixels;
        Path simplified = SimplifyClosedPath(corners_, tolerance);
        while (tolerance > 0 && PathCrossesItself(simplified, kClearancePixels)) {
          tolerance = tolerance > 0.2f ? tolerance * 0.5f : 0;
          simplified = SimplifyClosedPath(corners_, tolerance);
        }
        if (simplified.size() < 3 || std::fabs(SignedArea(simplified)) < settings.minAreaPixels) continue;
        for (Vec2& p : simplified) p = (p - pivot) * unitsPerPixel;
        paths.push_back(std::move(simplified));
      }
    }
  }
  return paths;
}

// Follows one boundary with the opaque side on the left, from corner (startX, startY) in
// `startDirection`, until it comes back to the same corner going the same way. Records the
// corners where it turns and marks its horizontal edges as visited.
void OutlineTracer::FollowBoundary(int startX, int startY, int startDirection) {
  corners_.clear();
  const int paddedWidth = width_ + 2;
  const uint8_t* solid = solid_.data();
  uint8_t* visited = visited_.data();
  int i = startX, j = startY, d = startDirection;
  do {
    if (d == 0)
      visited[size_t(j) * width_ + i] = 1;
    else if (d == 2)
      visited[size_t(j) * width_ + i - 1] = 1;
    i += kStepX[d];
    j += kStepY[d];

    // The four texels around corner (i, j), as indices into the padded grid.
    const size_t bottomLeft = size_t(j) * paddedWidth + i;
    const size_t bottomRight = bottomLeft + 1;
    const size_t topLeft = bottomLeft + paddedWidth;
    const size_t topRight = topLeft + 1;
    size_t aheadLeft, aheadRight;
    switch (d) {
      case 0: aheadLeft = topRight; aheadRight = bottomRight; break;
      case 1: aheadLeft = topLeft; aheadRight = topRight; break;
      case 2: aheadLeft = bottomLeft; aheadRight = topLeft; break;
      default: aheadLeft = bottomRight; aheadRight = bottomLeft; break;
    }

    int next;
    bool saddle = false;
    if (!solid[aheadLeft]) {
      next = (d + 1) & 3;  // around the opaque texel on the left
      saddle = solid[aheadRight] != 0;
    } else if (!solid[aheadRight]) {
      next = d;
    } else {
      next = (d + 3) & 3;
    }

    if (next != d) {
      Vec2 corner{float(i), float(j)};
      if (saddle) {
        // Pull the corner towards the texel this boundary wraps (behind and left of the walk),
        // away from the diagonal texel that another pass wraps.
        const int left = (d + 1) & 3;
        corner += Vec2(float(kStepX[left] - kStepX[d]), float(kStepY[left] - kStepY[d])) * 0.25f;
      }
      corners_.push_back(corner);
    }
    d = next;
  } while (i != startX || j != startY || d != startDirection);
  // Begin the path at its starting corner (its lowest, leftmost one) rather than end with it.
  if (!corners_.empty() && corners_.back() == Vec2(float(startX), float(startY)))
    std::rotate(corners_.begin(), corners_.end() - 1, corners_.end());
}

}  // namespace engine
