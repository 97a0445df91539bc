#include "engine/render/ChangedArea.h"

#include <algorithm>
#include <cstdint>

namespace engine {

PixelRect UnionOf(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

namespace {
int64_t Area(const PixelRect& r) { return r.Empty() ? 0 : int64_t(r.width) * int64_t(r.height); }
}  // namespace

void ChangedArea::Add(uint64_t change, const PixelRect& area) {
  if (area.Empty()) return;
  if (count_ == kEntries) {
    // Two neighbours in time merge: the pair whose box is smallest, so that a small change
    // next to a large one keeps its own entry (a reader who saw the large one gets only the
    // small one).
    size_t best = 0;
    int64_t bestArea = INT64_MAX;
    for (size_t i = 0; i + 1 < count_; ++i) {
      const int64_t merged = Area(UnionOf(entries_[i].area, entries_[i + 1].area));
      if (merged < bestArea) {
        bestArea = merged;
        best = i;
      }
    }
    entries_[best + 1].area = UnionOf(entries_[best].area, entries_[best + 1].area);
    std::move(entries_.begin() + best + 1, entries_.begin() + count_, entries_.begin() + best);
    --count_;
  }
  entries_[count_++] = {change, area};
}

void ChangedArea::Forget(uint64_t change) {
  count_ = 0;
  unknownUpTo_ = change;
}

PixelRect ChangedArea::Since(uint64_t since, const PixelRect& whole) const {
  if (since < unknownUpTo_) return whole;
  PixelRect out;
  for (size_t i = count_; i-- > 0;) {
    if (entries_[i].lastChange <= since) break;
    out = UnionOf(out, entries_[i].area);
  }
  return PixelRect::Intersect(out, whole);
}

}  // namespace engine
