#include "engine/render/ChangedArea.h"

#include <algorithm>

namespace engine {

PixelRect UnionOf(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

namespace {
// Rectangles that overlap or share an edge: merging them loses (almost) nothing.
bool Touch(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}
}  // namespace

void ChangedArea::Add(uint64_t change, const PixelRect& area) {
  if (area.Empty()) return;
  if (count_ > 0 && Touch(entries_[count_ - 1].area, area)) {
    Entry& last = entries_[count_ - 1];
    last.area = UnionOf(last.area, area);
    last.lastChange = change;
    return;
  }
  if (count_ == kEntries) {
    entries_[1].area = UnionOf(entries_[0].area, entries_[1].area);
    std::move(entries_.begin() + 1, entries_.end(), entries_.begin());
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
