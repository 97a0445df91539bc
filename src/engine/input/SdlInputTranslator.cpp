/*
 * Translates SDL events into raw input events and queues them; an event of no interest returns
 * early and queues nothing. Positions pass through the windowToScreen function given at
 * construction, so the queue holds screen pixels. The state kept between events is fingers_, which
 * maps SDL finger ids to small ids from touch down until lift or focus loss.
 */
#include "engine/input/SdlInputTranslator.h"

#include <SDL.h>

#include <set>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace engine {
namespace {

int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInputTranslator::SdlInputTranslator(std::function<Vec2(Vec2)> windowToScreen)
    : windowToScreen_(std::move(windowToScreen)) {}

// Gives a new finger the smallest free id: with 0 and 1 down, lifting 0 makes the next finger 0
// again. Without create, an unknown finger gives -2, which Translate drops.
int SdlInputTranslator::FingerIdFor(int64_t sdlFinger, bool create) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -2;
  std::set<int> used;
  for (const auto& [sdl, id] : fingers_) used.insert(id);
  int id = 0;
  while (used.count(id)) ++id;
  fingers_[sdlFinger] = id;
  return id;
}

void SdlInputTranslator::FreeFinger(int64_t sdlFinger) { fingers_.erase(sdlFinger); }

void SdlInputTranslator::Translate(const SDL_Event& e) {
  RawInputEvent out;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL can also make up mouse events from touches; the finger events cover those, so taking
      // both would count a touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      out.kind = RawInputKind::MouseMove;
      out.position = windowToScreen_({float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? RawInputKind::MouseButtonDown : RawInputKind::MouseButtonUp;
      out.id = ButtonIndex(e.button.button);
      if (out.id < 0) return;
      out.position = windowToScreen_({float(e.button.x), float(e.button.y)});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      float steps = e.wheel.preciseY;
      // Flipped scrolling reports the opposite sign; turning it back keeps positive as away from
      // the user.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      out.kind = RawInputKind::Scroll;
      out.amount = steps;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are 0..1 across the window.
      int w = 0, h = 0;
      if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(window, &w, &h);
      if (w <= 0 || h <= 0) return;
      int id = FingerIdFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return;
      out.kind = e.type == SDL_FINGERDOWN   ? RawInputKind::FingerDown
                 : e.type == SDL_FINGERUP ? RawInputKind::FingerUp
                                          : RawInputKind::FingerMove;
      out.id = id;
      out.position = windowToScreen_({e.tfinger.x * float(w), e.tfinger.y * float(h)});
      // Freed only after the id was looked up. A new touch may reuse the id at once, as Input
      // holds its press back until the lifted one is gone.
      if (e.type == SDL_FINGERUP) FreeFinger(e.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      out.kind = e.type == SDL_KEYDOWN ? RawInputKind::KeyDown : RawInputKind::KeyUp;
      out.key = KeyNames::FromSdl(e.key.keysym.sym);
      if (out.key == KeyCode::None) return;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
      out.kind = RawInputKind::FocusLost;  // cancels every finger
      // A finger still on the glass has no id after this, so its moves are ignored until it goes
      // down again.
      fingers_.clear();
      break;
    default: return;
  }
  Input::Queue(out);
}

}  // namespace engine
