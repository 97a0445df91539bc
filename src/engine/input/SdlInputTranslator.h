#pragma once
// Turns SDL window events into raw input events in screen pixels and queues them.
// Mouse events that SDL makes up from touches are skipped (the input state makes its own
// mouse from the first finger), and SDL's 64-bit finger ids become small ids from 0.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class SdlInputTranslator {
 public:
  // `windowToScreen` maps a window point (top-left origin, window units) to a screen pixel
  // (bottom-left origin); the window letterboxes the game, so this is not a plain scale.
  explicit SdlInputTranslator(std::function<Vec2(Vec2)> windowToScreen);

  // Queues what the event means for input; other events are ignored.
  void Translate(const SDL_Event& event);

 private:
  int FingerIdFor(int64_t sdlFinger, bool create);
  void FreeFinger(int64_t sdlFinger);
  std::function<Vec2(Vec2)> windowToScreen_;
  std::map<int64_t, int> fingers_;
};

}  // namespace engine
