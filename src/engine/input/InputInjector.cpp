/*
 * Builds raw events in code and hands them to Input::Queue, so they take effect at the next
 * Input::Update() and obey the same waiting rules as window events. Pointer calls go through
 * QueuePointer, which picks the finger or the mouse kind by pointer id and records the position in
 * a shared map. Releases and cancels without a position read that map.
 */
#include "engine/input/InputInjector.h"

#include <unordered_map>

#include "engine/input/Input.h"

namespace engine::InputInjector {
namespace {

// Where each injected pointer was last put, so a release without a position stays put.
std::unordered_map<int, Vec2>& LastPositions() {
  static std::unordered_map<int, Vec2> last;
  return last;
}

// The position is recorded when queued, not when applied, so a Press followed by Release(id) in
// the same frame agree. For the mouse, id 0 is the left button; a MouseMove ignores it.
void QueuePointer(RawInputKind fingerKind, RawInputKind mouseKind, int pointerId, Vec2 position) {
  LastPositions()[pointerId] = position;
  RawInputEvent e;
  e.position = position;
  if (pointerId == kMousePointerId) {
    e.kind = mouseKind;
    e.id = 0;
  } else {
    e.kind = fingerKind;
    e.id = pointerId;
  }
  Input::Queue(e);
}

// A pointer that was not placed yet gives a default Vec2.
Vec2 LastPosition(int pointerId) {
  auto it = LastPositions().find(pointerId);
  return it == LastPositions().end() ? Vec2{} : it->second;
}

}  // namespace

void Press(int pointerId, Vec2 position) {
  QueuePointer(RawInputKind::FingerDown, RawInputKind::MouseButtonDown, pointerId, position);
}

void Move(int pointerId, Vec2 position) {
  QueuePointer(RawInputKind::FingerMove, RawInputKind::MouseMove, pointerId, position);
}

void Release(int pointerId) { Release(pointerId, LastPosition(pointerId)); }

void Release(int pointerId, Vec2 position) {
  QueuePointer(RawInputKind::FingerUp, RawInputKind::MouseButtonUp, pointerId, position);
}

void Cancel(int pointerId) {
  // The mouse has no cancel event, so it gets a normal left-button release.
  if (pointerId == kMousePointerId) {
    Release(pointerId);
    return;
  }
  QueuePointer(RawInputKind::FingerCancel, RawInputKind::MouseButtonUp, pointerId, LastPosition(pointerId));
}

void MoveMouse(Vec2 position) {
  LastPositions()[kMousePointerId] = position;
  Input::Queue({.kind = RawInputKind::MouseMove, .position = position});
}

void MouseButtonDown(int button, Vec2 position) {
  LastPositions()[kMousePointerId] = position;
  Input::Queue({.kind = RawInputKind::MouseButtonDown, .id = button, .position = position});
}

void MouseButtonUp(int button, Vec2 position) {
  LastPositions()[kMousePointerId] = position;
  Input::Queue({.kind = RawInputKind::MouseButtonUp, .id = button, .position = position});
}

void KeyDown(KeyCode key) { Input::Queue({.kind = RawInputKind::KeyDown, .key = key}); }
void KeyUp(KeyCode key) { Input::Queue({.kind = RawInputKind::KeyUp, .key = key}); }

void Scroll(float steps) { Input::Queue({.kind = RawInputKind::Scroll, .amount = steps}); }

void LoseFocus() { Input::Queue({.kind = RawInputKind::FocusLost}); }

}  // namespace engine::InputInjector
