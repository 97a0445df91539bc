#pragma once
// Samples of a picture already fetched for one upright mapping onto the target's pixels,
// kept from one draw to the next: a layer that keeps its place and scale on the screen (a
// backdrop fixed to the camera, a picture of the user interface) copies last frame's samples
// instead of filtering its picture again. A mapping gets kept samples the second time it is
// drawn; mappings match to 1/65536 texel, so a kept sample may differ from a fresh one by the
// rounding of one filter weight.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/SpanKernels.h"

namespace engine::raster {

struct TriangleSetup;

class PrescaledSamples {
 public:
  PrescaledSamples(const TriangleSetup& t);

  // The samples of target row y from column x0() on, fetched on first use. Rows are
  // independent: bands of rows on different threads may ask at once.
  const uint32_t* Row(int y);
  int x0() const { return x0_; }
  int x1() const { return x1_; }
  int y0() const { return y0_; }
  int y1() const { return y1_; }

 private:
  int x0_, x1_, y0_, y1_;
  TextureView texture_;
  double uBase_, uDx_, vBase_, vDy_;  // the upright mapping
  int64_t uStep_;
  std::vector<uint32_t> samples_;
  std::vector<uint8_t> ready_;
};

// The kept samples for the triangle's mapping, or null (a mapping seen for the first time,
// or one that is not upright). Called where triangles are set up, on the drawing thread;
// `textureId` and `textureChanges` tell one state of one picture from every other.
std::shared_ptr<PrescaledSamples> FindPrescaled(const TriangleSetup& t, uint64_t textureId, uint64_t textureChanges);

}  // namespace engine::raster
