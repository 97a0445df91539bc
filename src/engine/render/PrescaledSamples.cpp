#include "engine/render/PrescaledSamples.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "engine/render/TriangleRaster.h"

namespace engine::raster {

namespace {

// Mappings seen once, waiting for a second draw: enough for every upright piece of a busy
// screen (a menu of nine-sliced panels draws a few hundred), which must all still be waiting
// when the next frame draws them again.
constexpr size_t kMaxCandidates = 2048;
constexpr int64_t kMaxKeptPixels = 8 << 20;       // samples kept in all (32 MB)
constexpr int64_t kMaxOnePixels = 2560 * 1440;    // samples kept for one mapping

struct Key {
  uint64_t textureId = 0, textureChanges = 0;
  int64_t mapping[6] = {};  // u and v planes in 1/65536 texel
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  uint8_t filter = 0, wrap = 0;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = k.textureId * 0x9E3779B97F4A7C15ull ^ k.textureChanges;
    const auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    for (int64_t m : k.mapping) mix(uint64_t(m));
    mix(uint64_t(uint32_t(k.x0)) << 32 | uint32_t(k.x1));
    mix(uint64_t(uint32_t(k.y0)) << 32 | uint32_t(k.y1));
    mix(uint64_t(k.filter) << 8 | k.wrap);
    return size_t(h ^ (h >> 29));
  }
};

int64_t Quantise(double v) { return std::llround(std::clamp(v, -1e12, 1e12) * 65536.0); }

struct Kept {
  Key key;
  std::shared_ptr<PrescaledSamples> samples;
  int64_t pixels = 0;
};

struct Store {
  std::list<Kept> kept;  // most recently used first
  std::unordered_map<Key, std::list<Kept>::iterator, KeyHash> keptIndex;
  int64_t keptPixels = 0;
  // When each waiting mapping was last seen, counted in mappings looked up.
  std::unordered_map<Key, uint64_t, KeyHash> candidates;
  uint64_t lookups = 0;
};

Store& Shared() {
  static Store* store = new Store;  // outlives textures freed at exit
  return *store;
}

}  // namespace

PrescaledSamples::PrescaledSamples(const TriangleSetup& t)
    : x0_(t.xBegin), x1_(t.xEnd), y0_(t.yBegin), y1_(t.yEnd), texture_(t.texture), uBase_(t.uBase), uDx_(t.uDx),
      vBase_(t.vBase), vDy_(t.vDy), uStep_(t.uStep),
      samples_(size_t(x1_ - x0_) * size_t(y1_ - y0_)), ready_(size_t(y1_ - y0_), 0) {
  texture_.coverage = nullptr;
}

const uint32_t* PrescaledSamples::Row(int y) {
  uint32_t* row = &samples_[size_t(y - y0_) * size_t(x1_ - x0_)];
  if (!ready_[size_t(y - y0_)]) {
    // The same coordinates as the row walk gives an upright span (see DrawSpan).
    int64_t u = TexelToFixed(uBase_ + uDx_ * x0_);
    const int64_t v = TexelToFixed(vBase_ + vDy_ * y);
    for (int x = x0_; x < x1_; x += kSpanChunk, u += uStep_ * kSpanChunk)
      FetchSpan(texture_, u, v, uStep_, 0, row + (x - x0_), std::min(kSpanChunk, x1_ - x));
    ready_[size_t(y - y0_)] = 1;
  }
  return row;
}

std::shared_ptr<PrescaledSamples> FindPrescaled(const TriangleSetup& t, uint64_t textureId, uint64_t textureChanges) {
  // Upright mappings only (those of layers that keep their place on the screen), and only
  // where a sample is the same however its row is split into spans.
  if (t.vDx != 0 || t.uDy != 0) return nullptr;
  if (t.texture.filter == FilterMode::Bilinear && MayReadUnfiltered(t.uStep, t.vStep)) return nullptr;
  const int64_t pixels = int64_t(t.xEnd - t.xBegin) * (t.yEnd - t.yBegin);
  if (pixels > kMaxOnePixels) return nullptr;
  Key key{textureId,
          textureChanges,
          {Quantise(t.uBase), Quantise(t.uDx), Quantise(t.uDy), Quantise(t.vBase), Quantise(t.vDx), Quantise(t.vDy)},
          t.xBegin,
          t.xEnd,
          t.yBegin,
          t.yEnd,
          uint8_t(t.texture.filter),
          uint8_t(t.texture.wrap)};
  Store& store = Shared();
  ++store.lookups;
  if (auto found = store.keptIndex.find(key); found != store.keptIndex.end()) {
    store.kept.splice(store.kept.begin(), store.kept, found->second);
    return store.kept.front().samples;
  }
  auto seen = store.candidates.find(key);
  if (seen == store.candidates.end()) {
    store.candidates.emplace(key, store.lookups);
    if (store.candidates.size() > kMaxCandidates) {
      // Forget the older half of the waiting mappings.
      const uint64_t keepFrom = store.lookups - kMaxCandidates / 2;
      std::erase_if(store.candidates, [&](const auto& c) { return c.second < keepFrom; });
    }
    return nullptr;
  }
  // Drawn a second time: keep its samples from now on.
  store.candidates.erase(seen);
  store.kept.push_front({key, std::make_shared<PrescaledSamples>(t), pixels});
  store.keptIndex[key] = store.kept.begin();
  store.keptPixels += pixels;
  while (store.keptPixels > kMaxKeptPixels && store.kept.size() > 1) {
    store.keptPixels -= store.kept.back().pixels;
    store.keptIndex.erase(store.kept.back().key);
    store.kept.pop_back();
  }
  return store.kept.front().samples;
}

}  // namespace engine::raster
