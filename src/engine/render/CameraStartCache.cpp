/*
 * Keeps for a camera the picture of one drawn viewport and the list of renderer hashes from its
 * last frame, and copies the picture back when its key matches. Unchanged compares a frame's
 * hashes with the stored list, Key turns the unchanged start and its target into one number, and
 * Restore or Keep then works with that number. EndFrame overwrites the list that Unchanged reads,
 * so it has to come after it in a frame.
 */
#include "engine/render/CameraStartCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/DrawHash.h"

namespace engine {

namespace {

// Nothing below consults this flag except Enabled(), so a caller has to ask it before using a
// cache.
std::atomic<bool> gEnabled{true};
std::atomic<uint64_t> gRestored{0};
// Cameras remembered at once; each keeps a picture of its target's size.
constexpr size_t kMaxCameras = 2;

struct Caches {
  std::vector<std::unique_ptr<CameraStartCache>> caches;
  uint64_t uses = 0;
};

// Rows of `viewport` from one picture of the same size to another.
void CopyRows(const Texture& from, Texture& to, const PixelRect& viewport) {
  uint32_t* dst = to.PixelsChangedIn(viewport);
  const uint32_t* src = from.Packed().data();
  // One width serves both pictures, so their sizes must match: Restore checks this and Keep
  // resizes first. With a width of 100, a viewport at x 10, y 2 starts at index 210.
  const size_t w = size_t(to.width());
  for (int y = viewport.y; y < viewport.yMax(); ++y) {
    const size_t at = size_t(y) * w + size_t(viewport.x);
    std::memcpy(dst + at, src + at, size_t(viewport.width) * sizeof(uint32_t));
  }
}

}  // namespace

void CameraStartCache::SetEnabled(bool enabled) { gEnabled.store(enabled, std::memory_order_relaxed); }
bool CameraStartCache::Enabled() { return gEnabled.load(std::memory_order_relaxed); }
uint64_t CameraStartCache::Restored() { return gRestored.load(std::memory_order_relaxed); }

// The reference holds until its camera is pushed out; growth of the list moves only the pointers.
CameraStartCache& CameraStartCache::For(const Camera& camera) {
  static Caches* all = new Caches;  // its pictures outlive the scenes
  ++all->uses;
  for (auto& c : all->caches)
    if (c->cameraId_ == camera.InstanceId()) {
      c->lastUsed_ = all->uses;
      return *c;
    }
  // With both places taken, the camera asked for longest ago goes, along with its picture and
  // hashes. If it comes back, Unchanged gives 0 in its first frame.
  if (all->caches.size() >= kMaxCameras) {
    auto oldest = std::min_element(all->caches.begin(), all->caches.end(),
                                   [](const auto& a, const auto& b) { return a->lastUsed_ < b->lastUsed_; });
    all->caches.erase(oldest);
  }
  all->caches.push_back(std::make_unique<CameraStartCache>());
  all->caches.back()->cameraId_ = camera.InstanceId();
  all->caches.back()->lastUsed_ = all->uses;
  return *all->caches.back();
}

// Counting stops at the first difference: 5, 7, 9 after 5, 7, 8, 9 gives 2, although 9 occurs in
// both.
size_t CameraStartCache::Unchanged(const std::vector<uint64_t>& hashes) const {
  size_t n = 0;
  while (n < hashes.size() && n < lastHashes_.size() && hashes[n] == lastHashes_[n]) ++n;
  return n;
}

// `count` must not exceed the number of hashes. The inner casts to 32 bits keep a negative x or y
// from spilling into the other half of its pair.
uint64_t CameraStartCache::Key(const Texture& target, const PixelRect& viewport, Color clear,
                               const std::vector<uint64_t>& hashes, size_t count) {
  using DrawHash::Mix;
  uint64_t h = Mix(DrawHash::kStart, target.InstanceId());
  h = Mix(h, uint64_t(uint32_t(target.width())) << 32 | uint32_t(target.height()));
  h = Mix(h, uint64_t(uint32_t(viewport.x)) << 32 | uint32_t(viewport.y));
  h = Mix(h, uint64_t(uint32_t(viewport.width)) << 32 | uint32_t(viewport.height));
  h = Mix(h, Rgba8::FromColor(clear).Pack());
  for (size_t i = 0; i < count; ++i) h = Mix(h, hashes[i]);
  return Mix(h, count);
}

// On false the target is untouched.
bool CameraStartCache::Restore(uint64_t key, Texture& target, const PixelRect& viewport) {
  if (!kept_ || key != keptKey_ || kept_->width() != target.width() || kept_->height() != target.height())
    return false;
  CopyRows(*kept_, target, viewport);
  if (keptOpaque_) target.MarkOpaque();
  gRestored.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// Only the viewport's rows are copied, so the rest of the kept picture may be stale; the key holds
// the viewport, which keeps those pixels from being asked for.
void CameraStartCache::Keep(uint64_t key, const Texture& target, const PixelRect& viewport) {
  if (!kept_) kept_ = std::make_unique<Texture>();
  if (kept_->width() != target.width() || kept_->height() != target.height())
    kept_->Resize(target.width(), target.height());
  CopyRows(target, *kept_, viewport);
  keptKey_ = key;
  // The whole target opaque then is the whole target opaque when it is put back.
  keptOpaque_ = target.KnownOpaque() && viewport == target.Bounds();
}

void CameraStartCache::EndFrame(const std::vector<uint64_t>& hashes) { lastHashes_ = hashes; }

}  // namespace engine
