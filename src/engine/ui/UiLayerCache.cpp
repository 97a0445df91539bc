/*
 * Draws each frame's elements in order, replacing runs of unchanged ones by a stored picture. Draw
 * records and hashes every element, then submits changed ones directly and passes each unbroken
 * run of unchanged ones to DrawRun. A run goes through three frames: its elements are new in the
 * first, the run is noted in `seenRuns_` in the second, and MakeLayer pictures it in the third.
 * The lists of the frame before are replaced only after all elements are drawn, because both
 * decisions read them.
 */
#include "engine/ui/UiLayerCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/render/DrawHash.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RowBandPool.h"
#include "engine/render/SpanKernels.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

std::atomic<bool> gEnabled{true};

// Layers unused for this many frames are dropped (a panel shown again later is drawn again).
constexpr uint64_t kKeepFrames = 120;
// Layers are pictures of the target's size: at most this many are kept.
constexpr size_t kMaxLayers = 4;
// Blends of more pixels than this are split over the rasteriser's threads.
constexpr int64_t kParallelPixels = 256 * 1024;

using DrawHash::Mix;

uint64_t HashOf(const DrawList& list) {
  uint64_t h = DrawHash::kStart;
  const std::vector<RasterVertex>& v = list.Vertices();
  for (const DrawList::Batch& b : list.Batches()) {
    // The state and length of each batch are mixed in with its vertices, so equal triangles drawn
    // with another texture hash differently.
    h = Mix(DrawHash::State(h, b.state), b.vertexCount);
    h = DrawHash::Words(h, v.data() + b.firstVertex, size_t(b.vertexCount) * sizeof(RasterVertex));
  }
  return h;
}

// The pixels the triangles of the lists may touch.
PixelRect AreaOf(const std::vector<DrawList>& lists, size_t begin, size_t end, const Texture& target) {
  // The box starts inside out. With no vertices it stays so, and the test below returns an empty
  // area, which Composite skips.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = begin; i < end; ++i)
    for (const RasterVertex& v : lists[i].Vertices()) {
      x0 = std::min(x0, v.pos.x);
      y0 = std::min(y0, v.pos.y);
      x1 = std::max(x1, v.pos.x);
      y1 = std::max(y1, v.pos.y);
    }
  if (!(x1 >= x0 && y1 >= y0)) return {};
  // Limits the value before the conversion, since a float outside the range of int has no defined
  // result.
  const auto clampInt = [](float f) { return int(std::clamp(f, -1e8f, 1e8f)); };
  // One pixel of margin on each side: x from 10.2 to 20.7 gives pixels 9 to 21, a width of 13.
  PixelRect r{clampInt(std::floor(x0)) - 1, clampInt(std::floor(y0)) - 1, 0, 0};
  r.width = clampInt(std::ceil(x1)) + 1 - r.x;
  r.height = clampInt(std::ceil(y1)) + 1 - r.y;
  return PixelRect::Intersect(r, target.Bounds());
}

// Blends `layer` (straight alpha, the target's size) over `target` inside `area`.
void Composite(const Texture& layer, const PixelRect& area, Texture& target) {
  if (area.Empty()) return;
  const bool opaque = target.KnownOpaque();
  uint32_t* dst = target.PixelsChangedIn(area);
  const uint32_t* src = layer.Packed().data();
  const size_t w = size_t(target.width());
  const auto rows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      // One offset serves both pictures because the layer has the target's size.
      const size_t at = size_t(y) * w + size_t(area.x);
      raster::BlendSpan(BlendMode::Alpha, src + at, dst + at, area.width);
    }
  };
  const int threads = Rasterizer::MaxThreads();
  if (threads > 1 && int64_t(area.width) * area.height >= kParallelPixels) {
    constexpr int kRows = 32;
    // Rounds up, so 100 rows make 4 bands, the last with 4 rows. Bands share no row, so no two of
    // them write the same pixel.
    const int bands = (area.height + kRows - 1) / kRows;
    raster::RowBandPool::Shared().Run(bands, threads, [&](int band) {
      const int y0 = area.y + band * kRows;
      rows(y0, std::min(area.yMax(), y0 + kRows));
    });
  } else {
    rows(area.y, area.yMax());
  }
  // An alpha blend over opaque pixels leaves them opaque.
  if (opaque) target.MarkOpaque();
}

}  // namespace

void UiLayerCache::SetEnabled(bool enabled) { gEnabled.store(enabled, std::memory_order_relaxed); }
bool UiLayerCache::Enabled() { return gEnabled.load(std::memory_order_relaxed); }

void UiLayerCache::Draw(const std::vector<Graphic*>& graphics, Texture& target) {
  ++frame_;
  const size_t n = graphics.size();
  // The list only grows; entries past `n` are leftovers from frames with more elements and are not
  // read.
  if (recorded_.size() < n) recorded_.resize(n);
  hashes_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    recorded_[i].Clear();
    UiDrawContext context(target, recorded_[i]);
    graphics[i]->Draw(context);
    hashes_[i] = HashOf(recorded_[i]);
  }
  // Looks for the hash anywhere in the frame before, not at the same index, so elements added or
  // removed earlier in the order do not make the later ones count as changed.
  const auto still = [&](size_t i) { return std::binary_search(lastHashes_.begin(), lastHashes_.end(), hashes_[i]); };
  Rasterizer raster(target);
  for (size_t i = 0; i < n;) {
    if (!still(i)) {
      raster.Submit(recorded_[i++]);
      continue;
    }
    size_t end = i + 1;
    while (end < n && still(end)) ++end;
    DrawRun(i, end, target);
    i = end;
  }
  lastHashes_.assign(hashes_.begin(), hashes_.end());
  // The binary search in `still` needs sorted hashes; `hashes_` itself stays in drawing order.
  std::sort(lastHashes_.begin(), lastHashes_.end());
  lastSeenRuns_.swap(seenRuns_);
  seenRuns_.clear();
  Forget();
}

void UiLayerCache::DrawRun(size_t begin, size_t end, Texture& target) {
  uint64_t key = Mix(Mix(target.InstanceId(), uint64_t(uint32_t(target.width())) << 32 | uint32_t(target.height())),
                     end - begin);
  // Mixing in drawing order means the same elements in another order make another run.
  for (size_t i = begin; i < end; ++i) key = Mix(key, hashes_[i]);
  Layer* layer = nullptr;
  for (Layer& l : layers_)
    if (l.key == key) layer = &l;
  if (!layer && std::find(lastSeenRuns_.begin(), lastSeenRuns_.end(), key) != lastSeenRuns_.end())
    layer = MakeLayer(key, begin, end, target);
  if (!layer) {
    // First seen unchanged: drawn directly once more, and kept if it stays so.
    seenRuns_.push_back(key);
    Rasterizer raster(target);
    for (size_t i = begin; i < end; ++i) raster.Submit(recorded_[i]);
    return;
  }
  // A new layer still has `lastUsed` 0 here, so this must come before Forget, which would
  // otherwise drop it once the frame count passes kKeepFrames.
  layer->lastUsed = frame_;
  ++layersBlended_;
  Composite(*layer->picture, layer->area, target);
}

UiLayerCache::Layer* UiLayerCache::MakeLayer(uint64_t key, size_t begin, size_t end, const Texture& target) {
  if (layers_.size() >= kMaxLayers) {
    auto oldest = std::min_element(layers_.begin(), layers_.end(),
                                   [](const Layer& a, const Layer& b) { return a.lastUsed < b.lastUsed; });
    layers_.erase(oldest);
  }
  Layer l;
  l.key = key;
  l.picture = std::make_unique<Texture>(target.width(), target.height());
  l.picture->name = "UI layer";
  l.area = AreaOf(recorded_, begin, end, target);
  Rasterizer raster(*l.picture);
  for (size_t i = begin; i < end; ++i) raster.Submit(recorded_[i]);
  ++layersMade_;
  layers_.push_back(std::move(l));
  // The pointer holds only until `layers_` next changes; DrawRun finishes with it before the next
  // run.
  return &layers_.back();
}

void UiLayerCache::Forget() {
  // A layer last used in frame 10 survives frame 130 and goes in frame 131.
  std::erase_if(layers_, [&](const Layer& l) { return l.lastUsed + kKeepFrames < frame_; });
}

}  // namespace engine
