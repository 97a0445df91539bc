#pragma once
// Keyboard keys by code and by name ("a", "space", "left shift", "up", "f1", "[+]"...).
#include <cstdint>
#include <string>

namespace engine {

enum class KeyCode : uint16_t {
  None,
  Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, RightArrow, LeftArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash, BackQuote,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
  Count
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

namespace KeyNames {
// The key's name ("a", "space", "left shift"); "none" for KeyCode::None.
const std::string& NameOf(KeyCode key);
// The key a name stands for (case-insensitive); KeyCode::None when unknown.
KeyCode FromName(const std::string& name);
// The key an SDL key code (SDL_Keycode) stands for; KeyCode::None when it has none.
KeyCode FromSdl(int32_t sdlKeycode);
}  // namespace KeyNames

}  // namespace engine
