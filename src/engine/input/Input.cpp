/*
 * Collects raw input events in a queue and turns them, once per frame, into the stable picture of
 * keys, mouse and touches that the game reads. Update starts the frame by clearing what lasts one
 * frame, applies queued events in order until one has to wait, and then builds the view. An event
 * waits when a press and its release would fall into the same frame, so that short taps are not
 * lost. Mouse and touches can stand in for each other, which is why the state of the real devices
 * is kept apart from the view.
 */
#include "engine/input/Input.h"

#include <array>
#include <deque>
#include <set>

#include "engine/core/Log.h"

namespace engine::Input {
namespace {

constexpr int kMouseButtons = 3;
constexpr size_t kMaxQueued = 10000;
constexpr float kScrollAxisPerStep = 0.1f;

// `previous` is the position at the start of the frame. A lifted finger stays in the list until
// the next BeginFrame, so its last phase can be seen for one frame.
struct Finger {
  int id = 0;
  Vec2 position, previous;
  TouchPhase phase = TouchPhase::Began;
  bool lifted() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

// `held` lasts, while `down` and `up` mark the frame of the change. The two are not set together
// within one frame.
struct Buttons {
  bool held = false, down = false, up = false;
};

struct State {
  std::deque<RawInputEvent> queue;
  bool queueFullReported = false;
  float frameSeconds = 0;

  std::vector<Finger> fingers;  // in the order they went down
  bool havePrimary = false;
  int primaryId = 0;
  bool fingersSeen = false;

  Vec2 realMouse, realMousePrevious;  // the mouse device itself
  std::array<Buttons, kMouseButtons> realButtons;
  Vec2 mouse, mousePrevious;  // what the game reads: the mouse or the first finger
  bool mouseFromDevice = false;  // the mouse itself moved it last
  std::array<Buttons, kMouseButtons> buttons;
  bool leftHeldBefore = false;
  Vec2 scroll;

  std::array<Buttons, kKeyCodeCount> keys;
  bool touchesSimulateMouse = true;
  bool mouseSimulatesTouch = true;

  std::vector<Touch> touches;
  std::set<std::string> reportedNames;
};

State& S() {
  static State s;
  return s;
}

// The pointer goes into the vector of fingers, so it must not be kept across adding or erasing
// one.
Finger* FindFinger(int id) {
  for (Finger& f : S().fingers)
    if (f.id == id) return &f;
  return nullptr;
}

bool PrimaryHeld() {
  State& s = S();
  if (!s.havePrimary) return false;
  Finger* f = FindFinger(s.primaryId);
  return f && !f->lifted();
}

// Moves the game's mouse if this is the primary finger; other fingers leave it alone.
void FollowPrimary(const Finger& f) {
  State& s = S();
  if (s.touchesSimulateMouse && s.havePrimary && s.primaryId == f.id) {
    s.mouse = f.position;
    s.mouseFromDevice = false;
  }
}

void BeginFrame(float frameSeconds) {
  State& s = S();
  s.frameSeconds = frameSeconds;
  std::erase_if(s.fingers, [](const Finger& f) { return f.lifted(); });
  // Fingers still down are not promoted when the primary one is gone: the next new finger to touch
  // becomes primary.
  if (s.havePrimary && !FindFinger(s.primaryId)) s.havePrimary = false;
  for (Finger& f : s.fingers) {
    f.phase = TouchPhase::Stationary;
    f.previous = f.position;
  }
  s.realMousePrevious = s.realMouse;
  s.mousePrevious = s.mouse;
  for (Buttons& b : s.realButtons) b.down = b.up = false;
  // Taken from last frame's view, before BuildView overwrites it, to find the edges of the
  // combined left button.
  s.leftHeldBefore = s.buttons[0].held;
  for (Buttons& k : s.keys) k.down = k.up = false;
  s.scroll = {};
}

// A press of a button already held counts as applied but gives no second `down`, so repeated key
// events do no harm.
bool PressButton(Buttons& b) {
  if (b.up) return false;  // released this frame: the new press waits a frame
  if (!b.held) b.held = b.down = true;
  return true;
}

bool ReleaseButton(Buttons& b) {
  if (b.down) return false;  // pressed this frame: the release waits a frame
  if (b.held) {
    b.held = false;
    b.up = true;
  }
  return true;
}

bool LiftFinger(const RawInputEvent& e, TouchPhase phase) {
  Finger* f = FindFinger(e.id);
  if (!f || f->lifted()) return true;
  // A finger that went down this frame must first be seen as Began, so its lift waits for the next
  // frame.
  if (f->phase == TouchPhase::Began) return false;
  // A cancelled finger keeps its last known position.
  if (phase == TouchPhase::Ended) f->position = e.position;
  f->phase = phase;
  FollowPrimary(*f);
  return true;
}

// Checks everything before it changes anything, so a wait leaves no half-released state. Past the
// checks no button has `down` set, so ReleaseButton cannot refuse.
bool ReleaseEverything() {
  State& s = S();
  for (const Finger& f : s.fingers)
    if (f.phase == TouchPhase::Began) return false;
  for (const Buttons& b : s.realButtons)
    if (b.down) return false;
  for (const Buttons& k : s.keys)
    if (k.down) return false;
  for (Finger& f : s.fingers)
    if (!f.lifted()) f.phase = TouchPhase::Canceled;
  for (Buttons& b : s.realButtons) ReleaseButton(b);
  for (Buttons& k : s.keys) ReleaseButton(k);
  return true;
}

// Applies one event; false when it has to wait for the next frame.
bool Apply(const RawInputEvent& e) {
  State& s = S();
  switch (e.kind) {
    case RawInputKind::FingerDown: {
      s.fingersSeen = true;
      if (Finger* f = FindFinger(e.id)) {
        // The same id touches again while its lift is still being shown. The new touch waits until
        // BeginFrame has removed the old one.
        if (f->lifted()) return false;
        f->position = e.position;  // already down: only a move
        // Compared with the start of the frame, not with the last event: a finger that goes from
        // 10 to 15 and back to 10 within a frame is Stationary. Began is kept even if the finger
        // moves in its first frame.
        if (f->phase != TouchPhase::Began) f->phase = f->position == f->previous ? TouchPhase::Stationary : TouchPhase::Moved;
        FollowPrimary(*f);
        return true;
      }
      s.fingers.push_back({e.id, e.position, e.position, TouchPhase::Began});
      if (!s.havePrimary) {
        s.havePrimary = true;
        s.primaryId = e.id;
      }
      FollowPrimary(s.fingers.back());
      return true;
    }
    case RawInputKind::FingerMove: {
      Finger* f = FindFinger(e.id);
      if (!f || f->lifted()) return true;
      f->position = e.position;
      if (f->phase != TouchPhase::Began) f->phase = f->position == f->previous ? TouchPhase::Stationary : TouchPhase::Moved;
      FollowPrimary(*f);
      return true;
    }
    case RawInputKind::FingerUp: return LiftFinger(e, TouchPhase::Ended);
    case RawInputKind::FingerCancel: return LiftFinger(e, TouchPhase::Canceled);
    case RawInputKind::MouseMove:
      s.realMouse = s.mouse = e.position;
      s.mouseFromDevice = true;
      return true;
    case RawInputKind::MouseButtonDown:
    case RawInputKind::MouseButtonUp: {
      // Unknown buttons count as applied; returning false would block the queue behind them for
      // good.
      if (e.id < 0 || e.id >= kMouseButtons) return true;
      Buttons& b = s.realButtons[e.id];
      bool applied = e.kind == RawInputKind::MouseButtonDown ? PressButton(b) : ReleaseButton(b);
      // A waiting event must not move the pointer yet, so its position is used only once the
      // button change is applied.
      if (applied) {
        s.realMouse = s.mouse = e.position;
        s.mouseFromDevice = true;
      }
      return applied;
    }
    case RawInputKind::KeyDown:
    case RawInputKind::KeyUp: {
      int k = static_cast<int>(e.key);
      if (k <= 0 || k >= kKeyCodeCount) return true;
      return e.kind == RawInputKind::KeyDown ? PressButton(s.keys[k]) : ReleaseButton(s.keys[k]);
    }
    case RawInputKind::Scroll:
      // Adds up all scroll events of the frame; BeginFrame sets it back to zero.
      s.scroll.y += e.amount;
      return true;
    case RawInputKind::FocusLost: return ReleaseEverything();
  }
  return true;
}

void BuildView() {
  State& s = S();
  // The mouse as the game reads it: the device, with the first finger holding the left button.
  s.buttons = s.realButtons;
  // Mouse and finger share one left button. If the finger lifts while the mouse button is still
  // held, the game sees no release.
  bool leftHeld = s.realButtons[0].held || (s.touchesSimulateMouse && PrimaryHeld());
  s.buttons[0].held = leftHeld;
  // The edges come from the combined state, so pressing the mouse while the finger already holds
  // gives no second press.
  s.buttons[0].down = leftHeld && !s.leftHeldBefore;
  s.buttons[0].up = !leftHeld && s.leftHeldBefore;

  s.touches.clear();
  for (const Finger& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.movement = f.phase == TouchPhase::Began ? Vec2{} : f.position - f.previous;
    t.frameSeconds = s.frameSeconds;
    t.phase = f.phase;
    s.touches.push_back(t);
  }
  // Uses the real button, not the view's; otherwise a finger acting as the mouse would show up as
  // a second touch.
  const Buttons& left = s.realButtons[0];
  // `up` is included so that the touch is still listed, as Ended, in the frame of the release.
  if (s.mouseSimulatesTouch && (left.held || left.up)) {
    Touch t;
    t.fingerId = kMousePointerId;
    t.position = s.realMouse;
    t.movement = left.down ? Vec2{} : s.realMouse - s.realMousePrevious;
    t.frameSeconds = s.frameSeconds;
    if (left.down) t.phase = TouchPhase::Began;
    else if (left.up) t.phase = TouchPhase::Ended;
    else t.phase = t.movement == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    s.touches.push_back(t);
  }
}

const Buttons* KeyState(const std::string& name) {
  KeyCode k = KeyNames::FromName(name);
  if (k == KeyCode::None) {
    // Each unknown name is logged once. The prefix keeps key names apart from axis names, which
    // share the set.
    if (S().reportedNames.insert("key:" + name).second) Log::Error("Input: unknown key name \"{}\"", name);
    return nullptr;
  }
  return &S().keys[static_cast<int>(k)];
}

const Buttons& Key(KeyCode k) {
  static const Buttons none;
  int i = static_cast<int>(k);
  if (i <= 0 || i >= kKeyCodeCount) return none;
  return S().keys[i];
}

const Buttons& Mouse(int button) {
  static const Buttons none;
  if (button < 0 || button >= kMouseButtons) return none;
  return S().buttons[button];
}

}  // namespace

int touchCount() { return static_cast<int>(S().touches.size()); }

Touch GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    Log::Error("Input::GetTouch({}): there are {} touches", index, touchCount());
    return {};
  }
  return S().touches[index];
}

// The list is rebuilt by each Update, so references and pointers to a touch, also those from
// FindTouch, hold only until then.
const std::vector<Touch>& touches() { return S().touches; }

const Touch* FindTouch(int fingerId) {
  for (const Touch& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool touchSupported() { return true; }

Vec2 mousePosition() { return S().mouse; }
bool MousePressed(int button) { return Mouse(button).down; }
bool MouseHeld(int button) { return Mouse(button).held; }
bool MouseReleased(int button) { return Mouse(button).up; }
Vec2 scrollSteps() { return S().scroll; }
bool mousePresent() { return true; }
bool mouseMovedByDevice() { return S().mouseFromDevice; }

bool KeyPressed(KeyCode key) { return Key(key).down; }
bool KeyHeld(KeyCode key) { return Key(key).held; }
bool KeyReleased(KeyCode key) { return Key(key).up; }
bool KeyPressed(const std::string& name) {
  const Buttons* b = KeyState(name);
  return b && b->down;
}
bool KeyHeld(const std::string& name) {
  const Buttons* b = KeyState(name);
  return b && b->held;
}
bool KeyReleased(const std::string& name) {
  const Buttons* b = KeyState(name);
  return b && b->up;
}
bool AnyKeyHeld() {
  for (const Buttons& k : S().keys)
    if (k.held) return true;
  return false;
}
bool AnyKeyPressed() {
  for (const Buttons& k : S().keys)
    if (k.down) return true;
  return false;
}

// Opposite keys cancel out: RightArrow with A gives 0, and two keys for one direction still give
// 1. Scroll and mouse axes are scaled by a tenth, so 3 scroll steps give 0.3.
float AxisRawValue(const std::string& axis) {
  State& s = S();
  auto held = [](KeyCode a, KeyCode b) { return KeyHeld(a) || KeyHeld(b); };
  if (axis == "Scroll") return s.scroll.y * kScrollAxisPerStep;
  if (axis == "Horizontal")
    return float(held(KeyCode::RightArrow, KeyCode::D)) - float(held(KeyCode::LeftArrow, KeyCode::A));
  if (axis == "Vertical") return float(held(KeyCode::UpArrow, KeyCode::W)) - float(held(KeyCode::DownArrow, KeyCode::S));
  if (axis == "Mouse X") return (s.mouse.x - s.mousePrevious.x) * 0.1f;
  if (axis == "Mouse Y") return (s.mouse.y - s.mousePrevious.y) * 0.1f;
  if (s.reportedNames.insert("axis:" + axis).second) Log::Error("Input: unknown axis \"{}\"", axis);
  return 0;
}
float AxisValue(const std::string& axis) { return AxisRawValue(axis); }

// Read while Update runs, so a change shows from the next Update on.
void SetTouchesSimulateMouse(bool on) { S().touchesSimulateMouse = on; }
void SetMouseSimulatesTouch(bool on) { S().mouseSimulatesTouch = on; }

void Queue(const RawInputEvent& event) {
  State& s = S();
  if (s.queue.size() >= kMaxQueued) {
    // Warned once per jam: the flag is cleared when an Update ends with the queue below the limit.
    if (!s.queueFullReported) Log::Warning("Input: {} events wait unapplied; newer ones are dropped", kMaxQueued);
    s.queueFullReported = true;
    return;
  }
  s.queue.push_back(event);
}

size_t QueuedCount() { return S().queue.size(); }

void Update(float frameSeconds) {
  State& s = S();
  BeginFrame(frameSeconds);
  while (!s.queue.empty()) {
    // The waiting event stays in front and holds back all those behind it, which keeps their
    // order. Down, up and down of one key queued together take three frames.
    if (!Apply(s.queue.front())) break;
    s.queue.pop_front();
  }
  if (s.queue.size() < kMaxQueued) s.queueFullReported = false;
  BuildView();
}

// Also drops queued events, turns both simulations back on and lets unknown names be logged again.
void Reset() { S() = State{}; }

}  // namespace engine::Input
