#pragma once
// Traces the boundaries of a sprite's opaque texels into closed, simplified paths in the
// object's local units: the outline a polygon collider takes from its sprite.
//
// Conventions:
// - Texel rows run bottom-up (texel (x, y) is at y * rowStride + x * texelStride) and texel
//   (x, y) covers [x, x + 1] x [y, y + 1] in pixel space; outlines run along texel edges.
// - A texel is opaque when its alpha is greater than the threshold.
// - Opaque texels connect through shared edges only. Two opaque texels that touch at a corner
//   alone belong to different outlines (or to two passes of one outline), and there the
//   outline's corner is pulled a quarter texel diagonally towards its own texel, so no two
//   traced boundaries share a point.
// - Every path is closed implicitly and walks with the opaque side on its left: outer
//   boundaries run counter-clockwise, holes clockwise (y up).
// - Paths are ordered by their lowest, then leftmost, texel edge, so every hole comes after
//   the outer boundary around it. GroupOutlines (OutlineShape.h) pairs them up.
// - Corners map to local units as (pixel - rect corner - pivot) / pixelsPerUnit.
// - Simplification never makes a path cross or touch itself (where it would, that path is
//   simplified less); separate paths simplified apart may still cross where they run within
//   the tolerance of each other.
// - After simplification, a path with fewer than 3 corners or less area than minAreaPixels
//   is dropped; an empty (or wholly transparent) mask gives no paths at all (the caller
//   picks its fallback outline).
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/shape/PathGeometry.h"

namespace engine {

// A read-only view of alpha values, e.g. the alpha bytes of an RGBA8 texture:
// {pixels + 3, width, height, 4}.
struct AlphaMaskView {
  const uint8_t* alpha = nullptr;  // alpha of texel (0, 0), the bottom-left one
  int width = 0;
  int height = 0;
  int texelStride = 1;  // bytes from one texel to the next in a row
  int rowStride = 0;    // bytes from one row to the next; 0 means width * texelStride
};

struct OutlineTraceSettings {
  uint8_t alphaThreshold = 0;   // opaque when alpha > alphaThreshold
  float tolerancePixels = 0.9f; // Douglas-Peucker tolerance; 0 keeps every texel corner
  float minAreaPixels = 0.5f;   // simplified paths with less area (square texels) are dropped
  Rect rect{};                  // texels of the mask that form the sprite; empty: the whole mask
  Vec2 pivot{};                 // in pixels, from the rect's bottom-left corner
  float pixelsPerUnit = 100;
};

// Keeps its scratch buffers between calls, so tracing the same object again allocates little.
class OutlineTracer {
 public:
  std::vector<Path> Trace(const AlphaMaskView& mask, const OutlineTraceSettings& settings = {});
  // The same for a mask this tracer traced last, with the same size, region and threshold,
  // whose alpha has changed since only in the texels [x0, x1) x [y0, y1) of the mask: the
  // opaque bits elsewhere are kept from that trace, and a boundary that keeps clear of the
  // change (no corner beside a changed texel) takes its simplified path from that trace
  // too, when the other settings are the same. The paths are those a fresh trace gives.
  // (Anything else is traced in full.)
  std::vector<Path> TraceChanged(const AlphaMaskView& mask, const OutlineTraceSettings& settings, int x0, int y0,
                                 int x1, int y1);
  // The same for alpha values read through a callback: alphaAt(x, y) for 0 <= x < width and
  // 0 <= y < height, y counted from the bottom row.
  std::vector<Path> Trace(int width, int height, const std::function<uint8_t(int x, int y)>& alphaAt,
                          const OutlineTraceSettings& settings = {});

 private:
  struct Region {
    int x = 0, y = 0, width = 0, height = 0;
  };
  bool ResolveRegion(int width, int height, const OutlineTraceSettings& settings, Region& region) const;
  // Sizes the bit grids for the region and clears the border and the visited flags.
  void PrepareGrids(const Region& region);
  uint64_t* SolidRow(int paddedRow) { return &solid_[size_t(paddedRow) * solidWords_]; }
  bool Solid(int paddedX, int paddedRow) const {
    return (solid_[size_t(paddedRow) * solidWords_ + size_t(paddedX >> 6)] >> (paddedX & 63)) & 1;
  }
  // `changed` (texels of the region, or null): boundaries clear of it that the last trace
  // found are not simplified again.
  std::vector<Path> TraceSolid(const Region& region, const OutlineTraceSettings& settings,
                               const Region* changed = nullptr);
  void FollowBoundary(int startX, int startY, int startDirection);

  // Packs rows [y0, y1) of the region from the mask into the bit grid; with x0 < x1, only
  // the texels [x0, x1) of those rows.
  void PackRows(const AlphaMaskView& mask, const Region& region, uint8_t threshold, int y0, int y1, int x0 = 0,
                int x1 = -1);

  int width_ = 0, height_ = 0;   // traced region in texels
  // What the bit grid holds: the last mask traced through an AlphaMaskView.
  struct Packed {
    int maskWidth = -1, maskHeight = -1;
    Region region;
    uint8_t threshold = 0;
  } packed_;
  // One bit per texel, set when opaque, with a transparent border of one texel: padded row
  // y + 1, bit x + 1 holds texel (x, y).
  std::vector<uint64_t> solid_;
  size_t solidWords_ = 0;         // 64-bit words a padded row
  // One bit per horizontal texel edge, (height + 1) lines of `width` edges.
  std::vector<uint64_t> visited_;
  size_t visitedWords_ = 0;
  Path corners_;                  // corners of the boundary being followed, in pixels
  // What the last trace made of each boundary it followed, by the boundary's first edge.
  struct Known {
    float minX, minY, maxX, maxY;  // box of the traced corners
    size_t corners;
    bool kept;                     // else dropped after simplification
    Path path;                     // the path given, in local units
  };
  std::unordered_map<uint64_t, Known> known_;
  OutlineTraceSettings knownSettings_;  // the settings those paths were simplified with
};

}  // namespace engine
