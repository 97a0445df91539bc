#pragma once
// One low-level input happening, already in screen pixels ((0, 0) bottom-left). Window
// events from SDL and injected presses become these and wait in one queue; the input
// module applies the queue at the start of each frame's input stage.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class RawInputKind : uint8_t {
  FingerDown,       // id: finger
  FingerMove,
  FingerUp,
  FingerCancel,
  MouseMove,        // position only
  MouseButtonDown,  // id: button (0 left, 1 right, 2 middle)
  MouseButtonUp,
  KeyDown,
  KeyUp,
  Scroll,           // amount: wheel steps, positive away from the user
  FocusLost,        // every finger, button and key is let go
};

struct RawInputEvent {
  RawInputKind kind = RawInputKind::MouseMove;
  int id = 0;
  Vec2 position{};
  KeyCode key = KeyCode::None;
  float amount = 0;
};

}  // namespace engine
