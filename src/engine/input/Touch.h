#pragma once
// One finger on the screen as the frame sees it.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase : uint8_t {
  Began,       // went down this frame
  Moved,       // moved since the previous frame
  Stationary,  // held without moving
  Ended,       // lifted this frame (reported for this frame only)
  Canceled,    // taken away by the system this frame (focus lost)
};

// Pointer id of the mouse: its left button shows as a touch with this finger id, and
// the UI event system reports the mouse under it.
constexpr int kMousePointerId = -1;

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, (0, 0) bottom-left
  Vec2 movement;  // movement since the previous frame (zero when it began)
  float frameSeconds = 0;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

}  // namespace engine
