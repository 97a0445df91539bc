#pragma once
// Where a picture changed: a short log of numbered changes and the rectangle each covered,
// so that every reader (the GPU upload, a collider retrace) can ask what changed since the
// change it last saw, each at its own pace. When the log is full, two changes that follow
// each other merge into one entry, so an answer is never smaller than the truth, only
// sometimes larger.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/render/PixelRect.h"

namespace engine {

class ChangedArea {
 public:
  // Change number `change` (increasing from call to call) covered `area`.
  void Add(uint64_t change, const PixelRect& area);
  // Everything up to change number `change` is unknown (a new size, a new picture): asks from
  // before it are answered with the whole picture.
  void Forget(uint64_t change);
  // The rectangle that covers every change numbered after `since`; `whole` when the log does
  // not reach back that far, empty when nothing changed.
  PixelRect Since(uint64_t since, const PixelRect& whole) const;

 private:
  struct Entry {
    uint64_t lastChange = 0;  // the newest change the entry covers
    PixelRect area;
  };
  static constexpr size_t kEntries = 16;
  std::array<Entry, kEntries> entries_{};
  size_t count_ = 0;
  uint64_t unknownUpTo_ = 0;
};

// The smallest rectangle holding both (an empty one adds nothing).
PixelRect UnionOf(const PixelRect& a, const PixelRect& b);

}  // namespace engine
