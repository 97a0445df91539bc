#pragma once
// Where something sits inside a rectangle: three rows by three columns.
#include <cstdint>

namespace engine {

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Column 0 left, 1 centre, 2 right; row 0 upper, 1 middle, 2 lower.
constexpr int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }
constexpr int AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }

// Makes scene data read the names ("MiddleCenter"); the reflected types using it call this.
void RegisterTextAnchorNames();

}  // namespace engine
