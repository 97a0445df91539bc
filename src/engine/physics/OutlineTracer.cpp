#include "engine/physics/OutlineTracer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first padded column p >= from where `clear` has a 0 bit or `set` a 1 bit (the
// transparent border guarantees one).
int FirstBitFrom(const uint64_t* set, const uint64_t* clear, int from, size_t words) {
  size_t k = size_t(from) >> 6;
  uint64_t bits = (set[k] | ~clear[k]) & (~uint64_t(0) << (from & 63));
  while (!bits && ++k < words) bits = set[k] | ~clear[k];
  return int(k * 64) + std::countr_zero(bits);
}

// The last padded column p <= from where `clear` has a 0 bit or `set` a 1 bit.
int LastBitUpTo(const uint64_t* set, const uint64_t* clear, int from) {
  ptrdiff_t k = from >> 6;
  uint64_t bits = (set[k] | ~clear[k]) & (~uint64_t(0) >> (63 - (from & 63)));
  while (!bits && --k >= 0) bits = set[k] | ~clear[k];
  return int(k * 64) + 63 - std::countl_zero(bits);
}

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

void OutlineTracer::PrepareGrids(const Region& region) {
  width_ = region.width;
  height_ = region.height;
  solidWords_ = size_t(width_ + 2 + 63) / 64;
  // Every row is written in full before it is read; only the border rows need clearing.
  solid_.resize(solidWords_ * size_t(height_ + 2));
  std::fill_n(SolidRow(0), solidWords_, 0);
  std::fill_n(SolidRow(height_ + 1), solidWords_, 0);
  visitedWords_ = size_t(width_ + 63) / 64;
  visited_.assign(visitedWords_ * size_t(height_ + 1), 0);
}

namespace {

// Bit x of `bits` for every x in [0, width) whose alpha is above the threshold; `bits` has
// room for width + 64 bits and is cleared first.
void PackOpaque(const uint8_t* alpha, ptrdiff_t texelStride, int width, uint8_t threshold, uint64_t* bits) {
  std::fill_n(bits, size_t(width + 63) / 64 + 1, 0);
  if (threshold == 255) return;
  int x = 0;
#if defined(__SSE2__)
  const __m128i floor = _mm_set1_epi8(char(threshold + 1));
  auto put = [&](int at, __m128i a) {
    // a >= threshold + 1, for unsigned bytes.
    const uint32_t m = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(a, floor), a)));
    bits[at >> 6] |= uint64_t(m) << (at & 63);  // `at` is a multiple of 16
  };
  if (texelStride == 1) {
    for (; x + 16 <= width; x += 16) put(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + x)));
  } else if (texelStride == 4) {
    // Each 32-bit lane starts with one texel's alpha; the loads stop short of the row's end.
    const __m128i low = _mm_set1_epi32(0xFF);
    auto lanes = [&](int at) {
      return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + ptrdiff_t(at) * 4)), low);
    };
    for (; x + 17 <= width; x += 16) {
      const __m128i a01 = _mm_packs_epi32(lanes(x), lanes(x + 4));
      const __m128i a23 = _mm_packs_epi32(lanes(x + 8), lanes(x + 12));
      put(x, _mm_packus_epi16(a01, a23));
    }
  }
#endif
  for (; x < width; ++x)
    if (alpha[x * texelStride] > threshold) bits[x >> 6] |= uint64_t(1) << (x & 63);
}

// Writes bits [0, count) of `bits` (which has a word to spare) into bits [at, at + count) of
// `row`, keeping the others.
void PutBits(const uint64_t* bits, int count, uint64_t* row, int at) {
  for (int done = 0; done < count;) {
    const int p = at + done, offset = p & 63, take = std::min(64 - offset, count - done);
    const int from = done & 63;
    uint64_t v = bits[size_t(done) >> 6] >> from;
    if (from != 0) v |= bits[(size_t(done) >> 6) + 1] << (64 - from);
    const uint64_t mask = (take == 64 ? ~uint64_t(0) : (uint64_t(1) << take) - 1) << offset;
    row[size_t(p) >> 6] = (row[size_t(p) >> 6] & ~mask) | ((v << offset) & mask);
    done += take;
  }
}

// Shifts bits one place up into a padded row of `words` words (bit 0 stays clear).
void PutPadded(const uint64_t* bits, uint64_t* row, size_t words) {
  uint64_t carry = 0;
  for (size_t k = 0; k < words; ++k) {
    row[k] = (bits[k] << 1) | carry;
    carry = bits[k] >> 63;
  }
}

}  // namespace

std::vector<Path> OutlineTracer::Trace(const AlphaMaskView& mask, const OutlineTraceSettings& settings) {
  if (mask.width < 0 || mask.height < 0 || (mask.alpha == nullptr && mask.width > 0 && mask.height > 0)) {
    Log::Warning("Physics: outline tracing skipped: no alpha data for a {}x{} mask", mask.width, mask.height);
    return {};
  }
  Region region;
  if (!ResolveRegion(mask.width, mask.height, settings, region)) return {};

  PrepareGrids(region);
  PackRows(mask, region, settings.alphaThreshold, 0, region.height);
  packed_ = {mask.width, mask.height, region, settings.alphaThreshold};
  return TraceSolid(region, settings);
}

namespace {

// Whether paths simplified with `a` come out as those simplified with `b` (the region and
// threshold aside).
bool SameSimplification(const OutlineTraceSettings& a, const OutlineTraceSettings& b) {
  return a.tolerancePixels == b.tolerancePixels && a.minAreaPixels == b.minAreaPixels && a.pivot == b.pivot &&
         a.pixelsPerUnit == b.pixelsPerUnit;
}

}  // namespace

std::vector<Path> OutlineTracer::TraceChanged(const AlphaMaskView& mask, const OutlineTraceSettings& settings, int x0,
                                              int y0, int x1, int y1) {
  Region region;
  const bool same = mask.alpha && mask.width == packed_.maskWidth && mask.height == packed_.maskHeight &&
                    ResolveRegion(mask.width, mask.height, settings, region) && region.x == packed_.region.x &&
                    region.y == packed_.region.y && region.width == packed_.region.width &&
                    region.height == packed_.region.height && settings.alphaThreshold == packed_.threshold;
  if (!same) return Trace(mask, settings);
  // The bit grid is that of the last trace but where the mask changed.
  visited_.assign(visitedWords_ * size_t(height_ + 1), 0);
  Region changed;
  changed.x = std::max(x0 - region.x, 0);
  changed.y = std::max(y0 - region.y, 0);
  changed.width = std::min(x1 - region.x, region.width) - changed.x;
  changed.height = std::min(y1 - region.y, region.height) - changed.y;
  if (changed.width > 0 && changed.height > 0)
    PackRows(mask, region, settings.alphaThreshold, changed.y, changed.y + changed.height, changed.x,
             changed.x + changed.width);
  else
    changed = {};
  return TraceSolid(region, settings, SameSimplification(settings, knownSettings_) ? &changed : nullptr);
}

void OutlineTracer::PackRows(const AlphaMaskView& mask, const Region& region, uint8_t threshold, int y0, int y1,
                             int x0, int x1) {
  const ptrdiff_t texelStride = mask.texelStride;
  const ptrdiff_t rowStride = mask.rowStride != 0 ? mask.rowStride : ptrdiff_t(mask.width) * texelStride;
  std::vector<uint64_t> bits(solidWords_ + 1);
  const bool part = x0 < x1 && (x0 > 0 || x1 < region.width);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = mask.alpha + (region.y + y) * rowStride + region.x * texelStride;
    if (!part) {
      PackOpaque(src, texelStride, region.width, threshold, bits.data());
      PutPadded(bits.data(), SolidRow(y + 1), solidWords_);
      continue;
    }
    // Texels [x0, x1) into padded bits x0 + 1 .. x1, the others kept.
    PackOpaque(src + x0 * texelStride, texelStride, x1 - x0, threshold, bits.data());
    PutBits(bits.data(), x1 - x0, SolidRow(y + 1), x0 + 1);
  }
}

std::vector<Path> OutlineTracer::Trace(int width, int height, const std::function<uint8_t(int, int)>& alphaAt,
                                       const OutlineTraceSettings& settings) {
  if (!alphaAt) {
    Log::Warning("Physics: outline tracing skipped: no alpha source for a {}x{} mask", width, height);
    return {};
  }
  Region region;
  if (!ResolveRegion(std::max(width, 0), std::max(height, 0), settings, region)) return {};
  packed_ = {};
  PrepareGrids(region);
  std::vector<uint64_t> bits(solidWords_ + 1);
  for (int y = 0; y < region.height; ++y) {
    std::fill(bits.begin(), bits.end(), 0);
    for (int x = 0; x < region.width; ++x)
      if (alphaAt(region.x + x, region.y + y) > settings.alphaThreshold) bits[x >> 6] |= uint64_t(1) << (x & 63);
    PutPadded(bits.data(), SolidRow(y + 1), solidWords_);
  }
  return TraceSolid(region, settings);
}

std::vector<Path> OutlineTracer::TraceSolid(const Region& region, const OutlineTraceSettings& settings,
                                            const Region* changed) {
  float pixelsPerUnit = settings.pixelsPerUnit;
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Log::Warning("Physics: outline tracing got pixels per unit {}; using 100", pixelsPerUnit);
    pixelsPerUnit = 100;
  }
  const float unitsPerPixel = 1.0f / pixelsPerUnit;
  const Vec2 pivot = settings.pivot;

  std::vector<Path> paths;
  std::unordered_map<uint64_t, Known> known;
  known.reserve(known_.size());
  // A boundary's walk looks at the texels on either side of its corners: texel columns
  // [minX - 1, maxX] and rows [minY - 1, maxY] of its corners' box.
  const auto clearOfChange = [&](const Known& k) {
    return changed && (std::ceil(k.maxX) < float(changed->x) || std::floor(k.minX) - 1 >= float(changed->x + changed->width) ||
                       std::ceil(k.maxY) < float(changed->y) || std::floor(k.minY) - 1 >= float(changed->y + changed->height));
  };
  // Horizontal texel edges on line j lie between padded rows j (texel row j - 1) and j + 1;
  // an edge lies wherever the two rows differ. Padded bit x + 1 is texel x.
  for (int j = 0; j <= height_; ++j) {
    const uint64_t* below = SolidRow(j);
    const uint64_t* above = below + solidWords_;
    const uint64_t* seen = &visited_[size_t(j) * visitedWords_];
    for (size_t k = 0; k < solidWords_; ++k) {
      for (uint64_t edges = below[k] ^ above[k]; edges; edges &= edges - 1) {
        const int x = int(k * 64) + std::countr_zero(edges) - 1;
        if ((seen[size_t(x) >> 6] >> (x & 63)) & 1) continue;
        // Opaque above: walk +x along the edge; opaque below: walk -x from its right end.
        const bool opaqueAbove = Solid(x + 1, j + 1);
        if (opaqueAbove)
          FollowBoundary(x, j, 0);
        else
          FollowBoundary(x + 1, j, 2);
        Known now{corners_.empty() ? 0 : corners_[0].x, corners_.empty() ? 0 : corners_[0].y, 0, 0, corners_.size(),
                  false, {}};
        now.maxX = now.minX;
        now.maxY = now.minY;
        for (const Vec2& c : corners_) {
          now.minX = std::min(now.minX, c.x);
          now.maxX = std::max(now.maxX, c.x);
          now.minY = std::min(now.minY, c.y);
          now.maxY = std::max(now.maxY, c.y);
        }
        const uint64_t key = (uint64_t(j) << 33) | (uint64_t(x + 1) << 1) | uint64_t(opaqueAbove);
        // Clear of the change, this boundary is the one the last trace followed from here.
        const auto before = known_.find(key);
        if (before != known_.end() && clearOfChange(now) && before->second.corners == now.corners &&
            before->second.minX == now.minX && before->second.maxX == now.maxX && before->second.minY == now.minY &&
            before->second.maxY == now.maxY) {
          Known& reused = known.emplace(key, std::move(before->second)).first->second;
          if (reused.kept) paths.push_back(reused.path);
          continue;
        }

        // Simplifying the two sides of a thin neck apart can make them cross or touch; the
        // traced corners never do, so simplify less until they keep clear of each other.
        float tolerance = settings.tolerancePixels;
        Path simplified = SimplifyClosedPath(corners_, tolerance);
        while (tolerance > 0 && PathCrossesItself(simplified, kClearancePixels)) {
          tolerance = tolerance > 0.2f ? tolerance * 0.5f : 0;
          simplified = SimplifyClosedPath(corners_, tolerance);
        }
        Known& made = known.emplace(key, std::move(now)).first->second;
        if (simplified.size() < 3 || std::fabs(SignedArea(simplified)) < settings.minAreaPixels) continue;
        for (Vec2& p : simplified) p = (p - pivot) * unitsPerPixel;
        made.kept = true;
        made.path = simplified;
        paths.push_back(std::move(simplified));
      }
    }
  }
  known_ = std::move(known);
  knownSettings_ = settings;
  return paths;
}

// Follows one boundary with the opaque side on the left, from corner (startX, startY) in
// `startDirection`, until it comes back to the same corner going the same way. Records the
// corners where it turns and marks its horizontal edges as visited.
void OutlineTracer::FollowBoundary(int startX, int startY, int startDirection) {
  corners_.clear();
  uint64_t* visited = visited_.data();
  auto markVisited = [&](int x, int line) {
    visited[size_t(line) * visitedWords_ + (size_t(x) >> 6)] |= uint64_t(1) << (x & 63);
  };
  int i = startX, j = startY, d = startDirection;
  do {
    if (d == 0 || d == 2) {
      // Along a horizontal run the walk goes straight while the texel ahead on the left is
      // opaque and the one on the right is not: find the run's end in the bit rows at once.
      const uint64_t* below = &solid_[size_t(j) * solidWords_];
      const uint64_t* above = below + solidWords_;
      int end;  // the corner where the walk turns (or, on the start line, the start)
      if (d == 0) {
        end = FirstBitFrom(below, above, i + 2, solidWords_) - 1;
        if (j == startY && startDirection == 0 && startX > i && startX < end) end = startX;
        for (int x = i; x < end; ++x) markVisited(x, j);
      } else {
        end = LastBitUpTo(above, below, i - 1);
        if (j == startY && startDirection == 2 && startX < i && startX > end) end = startX;
        for (int x = end; x < i; ++x) markVisited(x, j);
      }
      i = end;
    } else {
      i += kStepX[d];
      j += kStepY[d];
    }

    // The four texels around corner (i, j): padded column i is texel column i - 1.
    bool aheadLeft, aheadRight;
    switch (d) {
      case 0: aheadLeft = Solid(i + 1, j + 1); aheadRight = Solid(i + 1, j); break;
      case 1: aheadLeft = Solid(i, j + 1); aheadRight = Solid(i + 1, j + 1); break;
      case 2: aheadLeft = Solid(i, j); aheadRight = Solid(i, j + 1); break;
      default: aheadLeft = Solid(i + 1, j); aheadRight = Solid(i, j); break;
    }

    int next;
    bool saddle = false;
    if (!aheadLeft) {
      next = (d + 1) & 3;  // around the opaque texel on the left
      saddle = aheadRight;
    } else if (!aheadRight) {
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
