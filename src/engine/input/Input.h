#pragma once
// Input as the current frame sees it: touches, the mouse, keys and axes. Positions are
// screen pixels with (0, 0) at the bottom-left (the game's size, not the window's).
//
// The state changes only in Update(), which the input module calls once per frame in the
// input stage: it applies the queued raw events (from the window or from InputInjector)
// in order. A press and a release of the same finger, button or key never land in the
// same frame: the release (and everything queued after it) waits for the next frame, so
// every press is seen as "down" for at least one frame.
//
// The mouse and the touches stand in for each other: the left mouse button shows as a
// touch with finger id kMousePointerId, and the first finger on the screen moves the
// mouse and holds its left button.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/RawInputEvent.h"
#include "engine/input/Touch.h"

namespace engine::Input {

// --- Touches (fingers, and the mouse's left button).
int touchCount();
// The i-th touch of this frame (fingers in the order they went down, then the mouse);
// out of range gives a default touch and an error.
Touch GetTouch(int index);
const std::vector<Touch>& touches();
// The touch with this finger id this frame, or null.
const Touch* FindTouch(int fingerId);
bool touchSupported();

// --- Mouse (buttons: 0 left, 1 right, 2 middle).
Vec2 mousePosition();
bool MousePressed(int button);  // went down this frame
bool MouseHeld(int button);      // held
bool MouseReleased(int button);    // went up this frame
// Wheel steps this frame (y positive away from the user).
Vec2 scrollSteps();
bool mousePresent();
// True when the mouse itself last placed the pointer, false when a finger did.
bool mouseMovedByDevice();

// --- Keys.
bool KeyPressed(KeyCode key);
bool KeyHeld(KeyCode key);
bool KeyReleased(KeyCode key);
// By name ("space", "a", "left shift"); an unknown name logs an error once and reads false.
bool KeyPressed(const std::string& keyName);
bool KeyHeld(const std::string& keyName);
bool KeyReleased(const std::string& keyName);
bool AnyKeyHeld();
bool AnyKeyPressed();

// --- Axes. "Scroll": 0.1 per wheel step this frame; "Horizontal" and
// "Vertical": −1, 0 or 1 from the arrow keys and A/D, W/S. Unknown axes log an error once
// and read 0.
float AxisValue(const std::string& axisName);
float AxisRawValue(const std::string& axisName);

// --- Options.
// Whether the first finger drives the mouse (default true).
void SetTouchesSimulateMouse(bool on);
// Whether the left mouse button shows as a touch (default true).
void SetMouseSimulatesTouch(bool on);

// --- Feeding.
// Appends a raw event to the queue applied by the next Update().
void Queue(const RawInputEvent& event);
size_t QueuedCount();
// Starts a new frame: forgets last frame's edges and lifted touches, then applies the queue.
void Update(float frameSeconds);
// Forgets every state, queued event and option (a new engine, a test).
void Reset();

}  // namespace engine::Input
