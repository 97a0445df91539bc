#pragma once
// Presses, drags and keys made by code (tests, the autoplay bot), queued exactly like the
// window's own events and applied by the input module at the next frame's input stage.
// Positions are screen pixels, (0, 0) bottom-left.
//
// Pointer ids: 0, 1, 2... are fingers; kMousePointerId is the mouse with its left button.
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine::InputInjector {

void Press(int pointerId, Vec2 position);
void Move(int pointerId, Vec2 position);
// Lifts the pointer where it is now.
void Release(int pointerId);
void Release(int pointerId, Vec2 position);
// Takes a finger away without a release (as when the system interrupts the game).
void Cancel(int pointerId);

// The mouse alone: move without a button, and the other buttons (1 right, 2 middle).
void MoveMouse(Vec2 position);
void MouseButtonDown(int button, Vec2 position);
void MouseButtonUp(int button, Vec2 position);

void KeyDown(KeyCode key);
void KeyUp(KeyCode key);
// Wheel steps, positive away from the user.
void Scroll(float steps);
// The window lost focus: every finger, button and key is let go.
void LoseFocus();

}  // namespace engine::InputInjector
